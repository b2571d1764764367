#pragma once
// Reads SWORD modules into the data writer's structures: a Bible's verses, a
// commentary's chapters, a topical index's topics, a dictionary's entries.

#include <string>
#include <vector>

#include "tools/data_writer.h"

namespace sword {
class SWModule;
}

namespace swordsource {

// The chapters of the 66 books that hold any text. A verse without text keeps
// its place; a Psalm title kept as verse 0 begins verse 1. Trailing verses
// without text are not listed.
bool readBible(sword::SWModule& module, std::vector<datawriter::Chapter>& chapters,
               std::string* error);

// Per chapter, the module's entries in verse order as free text (an entry that
// serves several verses once).
bool readCommentary(sword::SWModule& module, std::vector<datawriter::Chapter>& chapters,
                    std::string* error);

// Every topic with the verses its references name (all of them, however many).
std::vector<datawriter::Topic> readTopics(sword::SWModule& module);

// Every entry: head word in readable letter case, definition lines joined by LF.
std::vector<datawriter::DictionaryEntry> readDictionary(sword::SWModule& module);

}  // namespace swordsource
