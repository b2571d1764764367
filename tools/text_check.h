#pragma once
// The texts of a module made Latin-1, and what they held beyond it. A
// character with a plain form (curly quotes, dashes, the ellipsis, the
// ligatures) takes it, as swordtext::toLatin1 does; any other character beyond
// Latin-1 changes the text, so every text it changes is counted and the first
// few named, and the letters are counted by script so that a text in Greek or
// Hebrew can be refused whole.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace swordtext {

class TextCheck {
  public:
    // At most this many places of changed texts are remembered.
    static constexpr std::size_t PlacesKept = 5;

    // The Latin-1 form of a UTF-8 text. Beyond the plain forms: a letter with a
    // mark that Latin-1 lacks is written as its letter ("č" as "c", "ł" as "l");
    // a mark after a letter joins it when Latin-1 has the two as one ("e" and
    // U+0301 as "é"); any other character is left out. A text so changed is
    // counted under where. Bytes that are not UTF-8 are taken as Latin-1.
    std::string latin1(std::string_view utf8, const std::string& where);

    // How many texts were changed, and where the first few were.
    int changedTexts() const { return changed_; }
    const std::vector<std::string>& firstPlaces() const { return places_; }

    // The characters that changed texts, most frequent first, at most most of
    // them: "U+05D0 HEBREW LETTER ALEF (2 times)".
    std::vector<std::string> characters(std::size_t most) const;

    // Control characters (C0 but the line feed, DEL, C1) are left out of the
    // text: they would reach the terminal of whoever reads it (an ESC clears
    // the screen). A tab becomes a blank. Texts that held any are counted
    // apart from the characters beyond Latin-1.
    int controlTexts() const { return controlTexts_; }
    const std::vector<std::string>& firstControlPlaces() const { return controlPlaces_; }
    // "U+001B ESCAPE (3 times)", most frequent first.
    std::vector<std::string> controls(std::size_t most) const;

    // The name of the script most letters are written in ("Greek"), when that
    // is not the Latin one; empty for a text in Latin letters.
    std::string foreignScript() const;
    // Where the first letter of that script stands.
    std::string foreignScriptPlace() const;

  private:
    void countLetter(long codePoint, const std::string& where);

    int changed_ = 0;
    std::vector<std::string> places_;
    int controlTexts_ = 0;
    std::vector<std::string> controlPlaces_;
    std::map<long, int> controls_;
    std::map<long, int> characters_;
    long latinLetters_ = 0;
    std::map<int, long> otherLetters_;  // by ICU script code
    std::map<int, std::string> firstOfScript_;
};

}  // namespace swordtext
