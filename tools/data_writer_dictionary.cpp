// Writes the dictionary: eastons.dic (one LZW stream per entry: head word, LF,
// definition lines joined by LF, NUL) and eastons.dnx (key to offset).

#include <map>

#include "tools/data_writer.h"
#include "tools/lzw_stream.h"
#include "tools/pending_file.h"

namespace datawriter {

namespace {

// The reader expands an entry into 64000 bytes, NUL included.
constexpr std::size_t MaxEntryBytes = 64000;
constexpr std::size_t MaxKeyLength = 30;

bool isAsciiPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

std::string stripNul(std::string s) {
    for (char& c : s) {
        if (c == '\0') {
            c = ' ';
        }
    }
    return s;
}

}  // namespace

std::string normalizeEntry(const std::string& word) {
    std::string key;
    for (char c : word.substr(0, MaxKeyLength)) {
        unsigned char u = static_cast<unsigned char>(c);
        if (isAsciiPunctuation(u) && c != '-' && c != '\'') {
            continue;
        }
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    std::size_t last = key.find_last_not_of(' ');
    return key.substr(first, last - first + 1);
}

bool writeDictionary(const std::string& dir, std::vector<DictionaryEntry> entries,
                     DictionarySummary* summaryOut, std::string* error) {
    DictionarySummary summary;
    std::map<std::string, std::string> texts;  // key to entry text, in key order
    for (DictionaryEntry& entry : entries) {
        std::string key = normalizeEntry(entry.headWord);
        if (key.empty()) {
            summary.notes.push_back("dictionary head word \"" + entry.headWord +
                                    "\" has no letters; left out");
            continue;
        }
        std::string definition = stripNul(std::move(entry.definition));
        auto [at, added] = texts.try_emplace(key);
        if (added) {
            at->second = stripNul(entry.headWord) + "\n" + definition;
        } else {
            at->second += "\n" + definition;
        }
    }
    PendingFile dic(dir + "/eastons.dic");
    PendingKeyedFile dnx(dir + "/eastons.dnx", MaxKeyLength);
    if (!dic.open(error) || !dnx.open(error)) {
        return false;
    }
    std::string stream;
    for (auto& [key, text] : texts) {
        if (text.size() + 1 > MaxEntryBytes) {
            std::size_t lineEnd = text.rfind('\n', MaxEntryBytes - 1);
            text.resize(lineEnd == std::string::npos ? MaxEntryBytes - 1 : lineEnd);
            summary.notes.push_back("dictionary entry " + key + " is longer than " +
                                    std::to_string(MaxEntryBytes) + " bytes; cut at a line end");
        }
        text += '\0';
        if (!compressStream(text, stream)) {
            setError(error, "cannot compress the dictionary entry " + key);
            return false;
        }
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
