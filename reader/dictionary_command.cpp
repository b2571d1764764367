// The dictionary window, opened by its menu item, Ctrl+E or a double-click in
// the text pane: the word selected in the pane, looked up.

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible_dictionary.h"
#include "winbits/controls.h"

namespace {

// The pane's selection is read into a buffer of this size.
constexpr std::size_t SelectionWordSize = 30;

constexpr const char* DictionaryMissingText =
    "Easton's 1897 dictionary was not found and therefore has not been opened. Please install "
    "Versalume again from the original diskettes, or ask the person who installed it for help.";

}  // namespace

void MainWindow::dictionaryCommand() {
    lookUpWord(getEditSelection(*this, mw::TextPane, SelectionWordSize));
}

void MainWindow::lookUpWord(std::string word) {
    BibleDictionary& dictionary = getDictionary();
    if (!dictionary.isOpen()) {
        showMessage(messageOwner(this), MessageCaption, mb::Ok, "%s", DictionaryMissingText);
        return;
    }
    stripPunctuation(word);
    std::string entry = dictionary.lookup(word);
    std::string words = word;
    squeezeSpaces(words);
    // A selection of more than one word (a verse, as every chapter display
    // selects one) that is no entry opens the window for a word to be typed; a
    // word without an entry opens it beside the nearest head words.
    const bool severalWords = words.find(' ') != std::string::npos;
    if (severalWords && entry.empty()) {
        words.clear();
    }
    DictionaryDialog dialog(*this, dictionary, std::move(entry), std::move(words));
    dialog.exec();
    if (const std::optional<Reference>& passage = dialog.chosenPassage()) {
        followReference(*passage);
    }
}
