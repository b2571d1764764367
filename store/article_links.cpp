#include "store/article_links.h"

#include <algorithm>

#include "common/latin1_chars.h"

namespace {

using latin1::isDigit;
using latin1::isLetter;

bool isSmall(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || c >= 0xDF;
}

bool isCapital(char ch) {
    return isLetter(ch) && !isSmall(ch);
}

bool isWordChar(char c) {
    return isLetter(c) || c == '-' || c == '\'';
}

// The word at p, ended by no letter ("See", not "Seen").
bool atWord(std::string_view text, std::size_t p, std::string_view word) {
    if (p > 0 && isLetter(text[p - 1])) {
        return false;
    }
    if (text.substr(p, word.size()) != word) {
        return false;
    }
    const std::size_t end = p + word.size();
    return end >= text.size() || !isLetter(text[end]);
}

// A span without its blanks at either end.
void trim(std::string_view text, std::size_t& start, std::size_t& end) {
    while (start < end && text[start] == ' ') {
        ++start;
    }
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '.')) {
        --end;
    }
}

// Letters all capitals, two at least: the way a note names an article.
bool inCapitals(std::string_view words) {
    int letters = 0;
    for (char c : words) {
        if (isDigit(c) || (isLetter(c) && !isCapital(c))) {
            return false;
        }
        letters += isLetter(c) ? 1 : 0;
    }
    return letters >= 2;
}

class LinkFinder {
  public:
    LinkFinder(std::string_view text, const std::function<bool(std::string_view)>& isHeadWord)
        : text_(text), isHeadWord_(isHeadWord) {}

    std::vector<ArticleLink> find() {
        for (std::size_t p = 0; p < text_.size(); ++p) {
            if (atWord(text_, p, "See") || atWord(text_, p, "see")) {
                p = seeNote(p + 3);
            } else if (text_.compare(p, 4, "q.v.") == 0 && (p == 0 || !isLetter(text_[p - 1]))) {
                wordBefore(p);
            }
        }
        std::sort(links_.begin(), links_.end(),
                  [](const ArticleLink& a, const ArticleLink& b) { return a.start < b.start; });
        return std::move(links_);
    }

  private:
    bool tryLink(std::size_t start, std::size_t end) {
        trim(text_, start, end);
        if (start >= end) {
            return false;
        }
        const std::string_view words = text_.substr(start, end - start);
        if (!isHeadWord_(words)) {
            return false;
        }
        links_.push_back(ArticleLink{start, end - start, std::string(words)});
        return true;
    }

    // The items of a note, from p to its ')' or the dot that ends it; returns
    // where the note ends.
    std::size_t seeNote(std::size_t p) {
        while (p < text_.size() && text_[p] == ' ') {
            ++p;
        }
        if (atWord(text_, p, "also")) {
            p += 4;
        }
        std::size_t end = p;
        while (end < text_.size() && text_[end] != ')' && text_[end] != '\n' &&
               !(text_[end] == '.' &&
                 (end + 1 >= text_.size() || text_[end + 1] == ' ' || text_[end + 1] == ')'))) {
            ++end;
        }
        std::size_t item = p;
        while (item < end) {
            std::size_t itemEnd = std::min(text_.find(';', item), end);
            std::size_t s = item;
            std::size_t e = itemEnd;
            trim(text_, s, e);
            if (s < e && inCapitals(text_.substr(s, e - s)) && !tryLink(s, e)) {
                // "TEMPLE, HEROD'S" may be one article; else each part is one.
                std::size_t part = s;
                while (part < e) {
                    const std::size_t partEnd = std::min(text_.find(',', part), e);
                    tryLink(part, partEnd);
                    part = partEnd + 1;
                }
            }
            item = itemEnd + 1;
        }
        return end;
    }

    // "Othniel (q.v.)", "\"Comforter,\" q.v.", "the Beth-horon pass (q.v.)":
    // the nearest words before that name an article, the most words first.
    void wordBefore(std::size_t qv) {
        std::size_t p = qv;
        while (p > 0 && (text_[p - 1] == ' ' || text_[p - 1] == '(' || text_[p - 1] == ',' ||
                         text_[p - 1] == '"')) {
            --p;
        }
        struct Word {
            std::size_t start;
            std::size_t end;
        };
        std::vector<Word> words;  // nearest first
        while (words.size() < 4 && p > 0 && isWordChar(text_[p - 1])) {
            std::size_t start = p;
            while (start > 0 && isWordChar(text_[start - 1])) {
                --start;
            }
            words.push_back(Word{start, p});
            if (start < 2 || text_[start - 1] != ' ' || !isWordChar(text_[start - 2])) {
                break;
            }
            p = start - 1;
        }
        for (std::size_t last = 0; last < std::min<std::size_t>(2, words.size()); ++last) {
            for (std::size_t n = std::min<std::size_t>(3, words.size() - last); n >= 1; --n) {
                const Word& first = words[last + n - 1];
                // A word in small letters names an article only when it stands
                // right before the mark ("synagogue (q.v.)").
                if ((last > 0 || n > 1) && !isCapital(text_[first.start])) {
                    continue;
                }
                if (tryLink(first.start, words[last].end)) {
                    return;
                }
            }
        }
    }

    std::string_view text_;
    const std::function<bool(std::string_view)>& isHeadWord_;
    std::vector<ArticleLink> links_;
};

}  // namespace

std::vector<ArticleLink> findArticleLinks(std::string_view text,
                                          const std::function<bool(std::string_view)>& isHeadWord) {
    return LinkFinder(text, isHeadWord).find();
}
