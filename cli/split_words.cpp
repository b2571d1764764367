/*
 * Turns a line into words in one left-to-right pass, collecting characters in word until an
 * unquoted blank or the end of the line completes it. Quotes do not end a word, so pieces that
 * touch are joined: a'b c'd gives the one word ab cd.
 */
#include "cli/split_words.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    // On false, words keeps those completed before the fault; error is written only then and is
    // not cleared here.
    words.clear();
    std::string word;
    bool inWord = false;  // an empty pair of quotes still makes a word
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (isBlank(c)) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            ++i;
        } else if (c == '#' && !inWord) {
            // Inside a word # is an ordinary character: a#b stays whole, while a #b gives only a.
            break;  // a comment to the end of the line
        } else if (c == '\'') {
            std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) {
                error = "unmatched '";
                return false;
            }
            word.append(line.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    ++i;
                }
                word.push_back(line[i]);
                ++i;
            }
            if (i >= line.size()) {
                error = "unmatched \"";
                return false;
            }
            inWord = true;
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= line.size()) {
                error = "a lone \\ ends the line";
                return false;
            }
            word.push_back(line[i + 1]);
            inWord = true;
            i += 2;
        } else {
            word.push_back(c);
            inWord = true;
            ++i;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return true;
}
