#include "store/search_checks.h"

#include "common/util.h"
#include "store/bible.h"

bool checkWordIndexed(Bible& bible, MessageOwner owner, const std::string& word) {
    if (!bible.isMasked(word)) {
        return true;
    }
    showMessage(owner, "Versalume", mb::Ok,
                "The word \"%s\" has not been included in the master index and cannot be used in "
                "this search.  Please use another word.",
                word.c_str());
    return false;
}

bool checkWordCharacters(MessageOwner owner, const std::string& word) {
    if (!hasPunctuation(word) && word.find(' ') == std::string::npos) {
        return true;
    }
    showMessage(owner, "Versalume", mb::Ok,
                "I'm sorry but search words cannot contain punctuation or spaces. You may want to "
                "try \"%s\" in the search by phrase field",
                word.c_str());
    return false;
}
