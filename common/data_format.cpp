/*
 * Cuts first, so removed punctuation counts toward the limit, and trims last, since removing
 * punctuation can bare blanks.
 */
#include "common/data_format.h"

#include "common/util.h"

std::string dictionaryKey(std::string_view word) {
    std::string s(word.substr(0, MaxEntryKey));
    upperCase(s);
    stripPunctuation(s);
    stripLeading(' ', s);
    stripTrailing(' ', s);
    return s;
}
