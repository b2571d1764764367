#pragma once
// The dictionary window: one entry of the Bible dictionary, its head word in
// the Word field and its definition below. The user looks further words up by
// typing them (OK) or by double-clicking a word of the definition, and copies
// or appends the definition, or the part of it selected, to the clipboard. OK
// never closes the window; Cancel does.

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
// The look-up message and where its word comes from.
inline constexpr int LookupMessage = 1024;
inline constexpr long FromDefinition = 515;  // the selection of the definition
inline constexpr long FromWord = 1;          // the Word field
}  // namespace dd

// The Word field takes at most this many characters.
inline constexpr int MaxHeadWord = 40;

class DictionaryDialog final : public Dialog {
  public:
    // entry: the dictionary's text of the first entry shown (may be empty).
    DictionaryDialog(ReaderWindow& parent, BibleDictionary& dictionary, std::string entry);
    ~DictionaryDialog() override;
    // The passage of the reference link the user followed, which closed the
    // window; none when it was closed otherwise.
    const std::optional<Reference>& chosenPassage() const { return chosenPassage_; }

  protected:
    void setupWindow() override;
    void command(int id) override;
    void privateMessage(int code, long arg) override;

  private:
    // The definition's procedure: typing is ignored, and a double-click looks
    // up the word it selects.
    bool definitionProc(QEvent* event);
    void lookUp(long from);
    void showEntry();
    std::string textToExport();
    void copyDefinition();
    void appendDefinition();

    ReaderWindow& parent_;
    BibleDictionary& dictionary_;
    std::string entry_;
    bool subclassed_ = false;
    // The definition's references and the articles its notes name, as links.
    std::unique_ptr<DefinitionLinks> links_;
    std::optional<Reference> chosenPassage_;
};

// "\"%s\" was not found in the dictionary", the word with its blanks collapsed
// and its punctuation removed; the box is owned by owner.
void showNotInDictionary(QWidget* owner, std::string word);
