#pragma once
// The dictionary window: one entry of the Bible dictionary, its head word in
// the Word field and its definition beside the list of head words, which
// follows what the Word field holds: the head words that begin with it, or the
// nearest ones when none does. The user looks further words up by typing them
// (OK), by choosing a head word in the list or by double-clicking a word of
// the definition, and copies or appends the head word with the definition, or
// the part of it selected, to the clipboard. A new definition's head word is
// announced to a screen reader. OK never closes the window; Cancel does.

#include <memory>
#include <optional>
#include <string>

#include "common/reference.h"
#include "platform/dialog.h"

class BibleDictionary;
class DefinitionLinks;
class ReaderWindow;
class QEvent;
class QWidget;

namespace dd {
inline constexpr int Definition = 100;
inline constexpr int Word = 101;
inline constexpr int Copy = 120;
inline constexpr int Append = 121;
inline constexpr int Headwords = 1700;  // the list of head words
inline constexpr int Shown = 1701;      // the head word of the definition shown
// The look-up message and where its word comes from.
inline constexpr int LookupMessage = 1024;
inline constexpr long FromDefinition = 515;  // the selection of the definition
inline constexpr long FromWord = 1;          // the Word field
// Posted once the window is open on a word without an entry.
inline constexpr int NotFoundMessage = 1025;
}  // namespace dd

// The Word field takes at most this many characters.
inline constexpr int MaxHeadWord = 40;

class DictionaryDialog final : public Dialog {
  public:
    // entry: the dictionary's text of the first entry shown (may be empty).
    // word: the word looked up, shown with the nearest head words and the
    // not-found message when entry is empty and word is not.
    DictionaryDialog(ReaderWindow& parent, BibleDictionary& dictionary, std::string entry,
                     std::string word = {});
    ~DictionaryDialog() override;
    // The passage of the reference link the user followed, which closed the
    // window; none when it was closed otherwise.
    const std::optional<Reference>& chosenPassage() const { return chosenPassage_; }

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;
    void privateMessage(int code, long arg) override;

  private:
    // The definition's procedure: typing is ignored, and a double-click looks
    // up the word it selects.
    bool definitionProc(QEvent* event);
    void lookUp(long from);
    // announce: the head word is told to a screen reader (not when the window
    // opens, nor when the user chose it in the list, whose item is heard).
    void showEntry(bool announce = true);
    // The list holds the head words for what the Word field holds, the one
    // shown selected.
    void fillHeadwords();
    // The list's row of the head word shown, -1 when it is not listed.
    int shownHeadwordRow() const;
    void showChosenHeadword();
    std::string textToExport();
    void copyDefinition();
    void appendDefinition();

    ReaderWindow& parent_;
    BibleDictionary& dictionary_;
    std::string entry_;
    std::string missingWord_;  // the word the window opened on, without an entry
    std::string shownHead_;    // the head word of the definition shown
    bool showing_ = false;     // the Word field is being set, not typed into
    bool subclassed_ = false;
    // The definition's references and the articles its notes name, as links.
    std::unique_ptr<DefinitionLinks> links_;
    std::optional<Reference> chosenPassage_;
};

// "\"%s\" was not found in the dictionary", the word with its blanks collapsed
// and its punctuation removed; the box is owned by owner.
void showNotInDictionary(QWidget* owner, std::string word);
