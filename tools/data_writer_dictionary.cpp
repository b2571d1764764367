// Writes the dictionary: eastons.dic (one LZW stream per entry: head word, LF,
// definition lines joined by LF, NUL) and eastons.dnx (key to offset).

#include <map>

#include "common/data_format.h"
#include "tools/chapter_text.h"
#include "tools/data_writer.h"
#include "tools/lzw_stream.h"
#include "tools/pending_file.h"

namespace datawriter {

namespace {

std::string stripNul(std::string s) {
    for (char& c : s) {
        if (c == '\0') {
            c = ' ';
        }
    }
    return s;
}

}  // namespace

// Gathers every entry by key before a file is opened, so that entries sharing a key become one
// text whatever their order in the input. summaryOut is filled only on success.
bool writeDictionary(const std::string& dir, std::vector<DictionaryEntry> entries,
                     DictionarySummary* summaryOut, std::string* error) {
    DictionarySummary summary;
    std::map<std::string, std::string> texts;  // key to entry text, in key order
    for (DictionaryEntry& entry : entries) {
        // The sum makes both calls run. With || a head word that had controls would leave its
        // definition uncleaned.
        if (removeControls(entry.headWord, false) + removeControls(entry.definition, true) > 0) {
            summary.notes.push_back("dictionary entry \"" + entry.headWord +
                                    "\": control characters left out");
        }
        std::string key = dictionaryKey(entry.headWord);
        // An entry without a key could not be looked up, so it is noted and skipped.
        if (key.empty()) {
            summary.notes.push_back("dictionary head word \"" + entry.headWord +
                                    "\" has no letters; left out");
            continue;
        }
        std::string definition = stripNul(std::move(entry.definition));
        // try_emplace leaves an existing text alone. "Temple" given twice ends as "Temple", the
        // first definition, then the second, each after a line feed; the head word is stored once.
        auto [at, added] = texts.try_emplace(key);
        if (added) {
            at->second = stripNul(entry.headWord) + "\n" + definition;
        } else {
            at->second += "\n" + definition;
        }
    }
    PendingFile dic(dir + "/eastons.dic");
    PendingKeyedFile dnx(dir + "/eastons.dnx", MaxEntryKey);
    if (!dic.open(error) || !dnx.open(error)) {
        return false;
    }
    std::string stream;
    for (auto& [key, text] : texts) {
        // The 1 is for the NUL appended below, so at most MaxDefinition - 1 bytes of text may
        // stay.
        if (text.size() + 1 > MaxDefinition) {
            std::size_t lineEnd = text.rfind('\n', MaxDefinition - 1);
            text.resize(lineEnd == std::string::npos ? MaxDefinition - 1 : lineEnd);
            summary.notes.push_back("dictionary entry " + key + " is longer than " +
                                    std::to_string(MaxDefinition) + " bytes; cut at a line end");
        }
        text += '\0';
        if (!compressStream(text, stream)) {
            setError(error, "cannot compress the dictionary entry " + key);
            return false;
        }
        // The size before the write is the offset at which this entry's stream starts.
        if (!dnx.insert(key, dic.size(), error)) {
            return false;
        }
        dic.write(stream);
    }
    summary.entries = static_cast<int>(texts.size());
    if (!commitAll(error, dnx, dic)) {
        return false;
    }
    if (summaryOut != nullptr) {
        *summaryOut = std::move(summary);
    }
    return true;
}

}  // namespace datawriter
