// How topic names become keys, and how the index shows a key.

#include <string>

#include "common/util.h"
#include "store/user_topics.h"

namespace {

// The words whose first letter is raised in a topic key, in this order.
constexpr const char* RaisedWords[] = {"holy",   "spirit",   "christ",  "god",    "jesus",
                                       "lord",   "epistles", "creator", "father", "man",
                                       "heaven", "son",      "satan"};

bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char raised(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

// Cuts first and trims after, so leading spaces count towards MaxTopicName. A name that is empty
// or all spaces gives the empty key, and returning early there guarantees that s[0] exists below.
std::string UserTopics::normalizeName(std::string_view name) {
    std::string s(name.substr(0, MaxTopicName));
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    // Only the first place where a word occurs is tried, and its letter is raised only if the name
    // ends there or a space or punctuation follows: "a godly man of god" gives "A godly Man of
    // god", as its first "god" runs on into "ly".
    for (const char* word : RaisedWords) {
        std::size_t at = s.find(word);
        if (at == std::string::npos) {
            continue;
        }
        std::size_t after = at + std::char_traits<char>::length(word);
        unsigned char next = after < s.size() ? static_cast<unsigned char>(s[after]) : 0;
        if (next == 0 || isAsciiPunctuation(next) || isAsciiSpace(next)) {
            s[at] = raised(s[at]);
        }
    }
    s[0] = raised(s[0]);
    return s;
}

std::string UserTopics::shownKey(std::string key) {
    if (key.size() > IndexKeyLength) {
        key.resize(IndexKeyLength);
    }
    // The trim comes after the cut, since a cut between two words can leave a space at the end.
    key.resize(static_cast<std::size_t>(trimmedLength(key)));
    return key;
}
