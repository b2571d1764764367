#include "reader/dialogs/dictionary_dialog.h"

#include "store/damaged_files.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <vector>

#include "common/messages.h"
#include "common/util.h"
#include "platform/accessibility.h"
#include "platform/message_box.h"
#include "platform/subclass.h"
#include "reader/dialogs/definition_links.h"
#include "reader/dialogs/export_dialog.h"
#include "reader/reader_window.h"
#include "store/bible_dictionary.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// A word to look up is read into a buffer of this size.
constexpr std::size_t WordBufferSize = 30;

// What the clipboard holds after a Copy or an Append here, as a print of it
// names it: "Dictionary: ABRAHAM".
std::string clipboardName(const std::string& head) {
    const std::string key = BibleDictionary::normalizeEntry(head);
    return key.empty() ? std::string("Dictionary") : "Dictionary: " + key;
}
// At most this many nearest head words are listed for a word none begins with.
constexpr std::size_t NearestHeadwords = 20;

// The Word field above the list of head words, the definition beside them
// with the head word it defines over it, the buttons on the right. The list and
// the definition grow with the window.
DialogTemplate dictionaryTemplate() {
    using K = ControlKind;
    namespace a = anchor;
    DialogTemplate t;
    t.name = "eastons";
    t.caption = "Easton's 1897 Bible Dictionary";
    t.w = 380;
    t.h = 210;
    t.flags = ws::Caption | ws::SizingFrame;
    t.minW = 300;
    t.minH = 150;
    t.controls = {
        {K::LabelLeft, IdStatic, " &Word:", 6, 6, 100, 8},
        {K::Edit, dd::Word, "", 6, 16, 100, 12, cs::HScroll},
        {K::LabelLeft, IdStatic, " &Headwords:", 6, 34, 100, 8},
        {K::ListBox, dd::Headwords, "", 6, 44, 100, 160, cs::VScroll, a::GrowHeight},
        {K::LabelLeft, IdStatic, " &Definition:", 112, 34, 56, 8},
        {K::LabelLeft, dd::Shown, "", 168, 34, 150, 8, cs::Status | cs::NoPrefix | cs::Hidden,
         a::GrowWidth},
        {K::MultiLineEdit, dd::Definition, "", 112, 44, 206, 160,
         cs::VScroll | cs::ReadOnly | cs::NoHideSelection, a::GrowWidth | a::GrowHeight},
        {K::DefPushButton, IdOk, "", 324, 16, 50, 14, cs::Group, a::FollowRight},
        {K::PushButton, IdCancel, "", 324, 34, 50, 14, 0, a::FollowRight},
        {K::PushButton, dd::Copy, "&Copy", 324, 60, 50, 14, 0, a::FollowRight},
        {K::PushButton, dd::Append, "&Append", 324, 78, 50, 14, 0, a::FollowRight},
    };
    return t;
}

}  // namespace

// The word comes in by value, so the clean-up changes this copy and not the caller's string. It
// serves the message alone: lookUp has already asked the dictionary with the word as it was read.
void showNotInDictionary(QWidget* owner, std::string word) {
    squeezeSpaces(word);
    stripPunctuation(word);
    showMessage(messageOwner(owner), MessageCaption, mb::Ok,
                "\"%s\" was not found in the dictionary", word.c_str());
}

DictionaryDialog::DictionaryDialog(ReaderWindow& parent, BibleDictionary& dictionary,
                                   std::string entry, std::string word)
    : Dialog(dictionaryTemplate(), parent.ownerWidget()),
      parent_(parent),
      dictionary_(dictionary),
      entry_(std::move(entry)) {
    if (entry_.empty() && trimmedLength(word) > 0) {
        missingWord_ = std::move(word);
    }
}

// The handler installed by setupWindow captures this, so it has to come off while the dialog still
// exists. The flag covers a dialog destroyed before setupWindow ran, when there is nothing to take
// off.
DictionaryDialog::~DictionaryDialog() {
    if (subclassed_) {
        unsubclassControl(*this, dd::Definition);
    }
}

void DictionaryDialog::setupWindow() {
    centerWindow(*this);
    setTextLimit(dd::Word, MaxHeadWord);
    enableControl(dd::Append, parent_.isAppendEnabled());
    subclassControl(*this, dd::Definition,
                    [this](QWidget*, QEvent* event) { return definitionProc(event); });
    subclassed_ = true;
    links_ = std::make_unique<DefinitionLinks>(
        textPane(dd::Definition), [this](const DefinitionLinks::Target& target) {
            if (target.word.empty()) {
                chosenPassage_ = target.passage;
                done(IdOk);
            } else if (std::string entry = dictionary_.lookup(target.word); !entry.empty()) {
                entry_ = std::move(entry);
                showEntry();
                fillHeadwords();
            }
        });
    // The definition reads at the text pane's zoom. The window is modal, so the
    // zoom cannot change while it is open.
    if (QWidget* definition = control(dd::Definition)) {
        definition->setFont(parent_.zoomedFont(definition->font()));
    }
    // The new window is news of its own: its entry is not announced too.
    if (trimmedLength(entry_) > 0) {
        showEntry(false);
    } else if (!missingWord_.empty()) {
        // The word stays to be mended, beside the nearest head words; the
        // message comes once the window is open.
        showing_ = true;
        setItemText(*this, dd::Word, missingWord_);
        showing_ = false;
        postPrivate(dd::NotFoundMessage, 0);
    }
    fillHeadwords();
    if (QWidget* word = control(dd::Word)) {
        word->setFocus(Qt::OtherFocusReason);
    }
    setEditSelection(dd::Word, 0, -1);
}

void DictionaryDialog::fillHeadwords() {
    const BibleDictionary::Headwords found =
        dictionary_.findHeadwords(controlText(dd::Word), NearestHeadwords);
    std::vector<const std::string*> items;
    items.reserve(found.words.size());
    for (const std::string& word : found.words) {
        items.push_back(&word);
    }
    setItems(dd::Headwords, items);
    // The head word shown, when it is listed, is in view; it becomes the
    // current item only when the list takes the focus (a current item is
    // "focused" to a screen reader, which would leave the Word field for it).
    if (const int row = shownHeadwordRow(); row >= 0) {
        QListWidget* list = listBox(dd::Headwords);
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
    }
}

int DictionaryDialog::shownHeadwordRow() const {
    const std::string shown = BibleDictionary::normalizeEntry(shownHead_);
    const int count = shown.empty() ? 0 : itemCount(dd::Headwords);
    for (int row = 0; row < count; ++row) {
        if (itemText(dd::Headwords, row) == shown) {
            return row;
        }
    }
    return -1;
}

void DictionaryDialog::notify(int id, Notify code) {
    if (id == dd::Word && code == Notify::EditChange && !showing_) {
        fillHeadwords();  // as the user types
    } else if (id == dd::Headwords && code == Notify::SetFocus) {
        // The arrow keys go on from the head word shown, which is heard first;
        // it stays unchosen until the user moves.
        QListWidget* list = listBox(dd::Headwords);
        const int row = shownHeadwordRow();
        if (list && row >= 0 && !list->currentItem()) {
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        }
    } else if (id == dd::Headwords && code == Notify::SelChange) {
        showChosenHeadword();
    }
    Dialog::notify(id, code);
}

// The entry of the head word the user chose in the list; the list stays as it is.
void DictionaryDialog::showChosenHeadword() {
    const int chosen = currentSelection(dd::Headwords);
    if (chosen < 0) {
        return;
    }
    const std::string& entry = dictionary_.lookup(itemText(dd::Headwords, chosen));
    if (!entry.empty()) {
        entry_ = entry;
        showEntry(false);
    }
}

// True keeps the event from the control, false lets it through. A key whose text is printable,
// such as "a", is swallowed. An arrow key has no text and Enter gives a control character, so both
// still reach the control.
bool DictionaryDialog::definitionProc(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
        case QEvent::MouseButtonDblClick:
            // Posted, so the control has selected the word when it arrives.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                postPrivate(dd::LookupMessage, dd::FromDefinition);
            }
            // The control must get the double-click as well, since its own handling makes the
            // selection that lookUp reads afterwards.
            return false;
        default:
            return false;
    }
}

// The head word goes to the Word field and over the definition, the definition
// with its lines ended by CR LF.
void DictionaryDialog::showEntry(bool announce) {
    const std::size_t start = entry_.find_first_not_of("\r\n");
    if (start == std::string::npos) {
        return;
    }
    const std::size_t end = entry_.find_first_of("\r\n", start);
    std::string head = entry_.substr(start, end - start);
    showing_ = true;
    setItemText(*this, dd::Word, head);
    showing_ = false;
    std::string definition;
    if (end != std::string::npos) {
        definition = entry_.substr(end + 1);
        replaceAll(definition, "\n", "\r\n");
    }
    const bool news = head != shownHead_ || definition != controlText(dd::Definition);
    setControlText(dd::Definition, definition);
    if (links_) {
        links_->show(parent_.versification(), dictionary_, head);
    }
    shownHead_ = std::move(head);
    setControlText(dd::Shown, shownHead_);
    // Hidden while it names nothing, so that no empty news is heard; the
    // announcement shows it.
    if (QWidget* shown = control(dd::Shown)) {
        if (shownHead_.empty()) {
            shown->hide();
        } else if (news && announce) {
            announceShown(shown);
        } else {
            shown->show();
        }
    }
}

void DictionaryDialog::privateMessage(int code, long arg) {
    if (code == dd::LookupMessage) {
        lookUp(arg);
    } else if (code == dd::NotFoundMessage && !missingWord_.empty()) {
        showNotInDictionary(this, missingWord_);
    }
}

void DictionaryDialog::lookUp(long from) {
    std::string word;
    if (from == dd::FromDefinition) {
        word = getEditSelection(*this, dd::Definition, WordBufferSize);
    } else if (from == dd::FromWord) {
        if (!checkTypedText(*this, dd::Word)) {
            return;
        }
        word = getItemText(*this, dd::Word, WordBufferSize);
    } else {
        return;
    }
    if (trimmedLength(word) > 0) {
        entry_ = dictionary_.lookup(word);
        if (!entry_.empty()) {
            showEntry();
        }
        // The list follows the word: the head words that begin with it, or
        // the nearest ones.
        fillHeadwords();
        if (entry_.empty() && !damageMetInThisAction()) {  // a damaged entry was named already
            showNotInDictionary(this, word);
        }
    }
    // Selected, so that the next word typed replaces it.
    if (QWidget* field = control(dd::Word)) {
        field->setFocus(Qt::OtherFocusReason);
    }
    setEditSelection(dd::Word, 0, -1);
}

// The cases handled here return without calling the base. Passing IdOk on would close the window,
// as it does for the export dialog.
void DictionaryDialog::command(int id) {
    switch (id) {
        case IdOk:
            lookUp(dd::FromWord);
            return;
        case dd::Copy:
            copyDefinition();
            return;
        case dd::Append:
            appendDefinition();
            return;
        default:
            Dialog::command(id);
    }
}

// The head word shown on a line of its own, then the selection of the
// definition, or the whole definition when none.
std::string DictionaryDialog::textToExport() {
    std::string text = getEditSelection(*this, dd::Definition, MaxExportText);
    if (trimmedLength(text) == 0) {
        text = getItemText(*this, dd::Definition, MaxExportText);
    }
    if (!shownHead_.empty()) {
        text = shownHead_ + "\r\n" + text;
        if (text.size() > MaxExportText) {
            text.resize(MaxExportText);
        }
    }
    return text;
}

void DictionaryDialog::copyDefinition() {
    putClipboardText(textToExport());
    parent_.clipboardWritten(clipboardName(shownHead_), false);
    enableControl(dd::Append, true);
    parent_.enableAppend(true);
}

void DictionaryDialog::appendDefinition() {
    if (appendToClipboard(this, textToExport())) {
        parent_.clipboardWritten(clipboardName(shownHead_), true);
    }
}
