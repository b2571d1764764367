#pragma once
// Reads SWORD modules into the data writer's structures: a Bible's verses, a
// commentary's chapters, a topical index's topics, a dictionary's entries.

#include <string>
#include <vector>

#include "tools/data_writer.h"
#include "tools/text_check.h"

namespace sword {
class SWModule;
}

namespace swordsource {

// What a Bible module gives: its chapters, what its text held beyond Latin-1,
// and the books it holds beyond the 66 (a deuterocanon), which are left out.
struct BibleReading {
    std::vector<datawriter::Chapter> chapters;
    swordtext::TextCheck check;
    std::vector<std::string> booksLeftOut;  // the module's own names of them
    // Verses whose entry holds something but no text once its markup is gone
    // (a note never closed, say), which the version then lacks: "Genesis 1:3".
    std::vector<std::string> versesLeftOut;
};

// The chapters of the 66 books that hold any text, as plain Latin-1 verses
// whatever the module's markup. A verse without text keeps its place; a Psalm
// title kept as verse 0 begins verse 1. Trailing verses without text are not
// listed.
bool readBible(sword::SWModule& module, BibleReading& reading, std::string* error);

// The 66 book names in the module's language (its Lang) as libsword's locales
// give them, looked for in localeDirs when the system's locales lack it; the
// standard English name where there is no locale, where the locale has no name
// for a book, or where its name does not fit (Latin-1, MaxBookNameLength).
// Those books' English names (and the names a locale writes as English does) go
// to keptEnglish; localeFound tells whether a
// locale was found at all.
StringList localBookNames(sword::SWModule& module, const std::vector<std::string>& localeDirs,
                          bool& localeFound, StringList& keptEnglish);

// Per chapter, the module's entries in verse order as free text (an entry that
// serves several verses once).
bool readCommentary(sword::SWModule& module, std::vector<datawriter::Chapter>& chapters,
                    std::string* error);

// Every topic with the verses its references name (all of them, however many).
std::vector<datawriter::Topic> readTopics(sword::SWModule& module);

// Every entry: head word in readable letter case, definition lines joined by LF.
std::vector<datawriter::DictionaryEntry> readDictionary(sword::SWModule& module);

}  // namespace swordsource
