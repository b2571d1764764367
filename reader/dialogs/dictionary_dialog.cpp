#include "reader/dialogs/dictionary_dialog.h"

#include "store/damaged_files.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/messages.h"
#include "common/util.h"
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

DialogTemplate dictionaryTemplate() {
    using K = ControlKind;
    DialogTemplate t;
    t.name = "eastons";
    t.caption = "Easton's 1897 Bible Dictionary";
    t.w = 300;
    t.h = 200;
    t.controls = {
        {K::LabelLeft, IdStatic, " &Word:", 6, 6, 60, 8},
        {K::Edit, dd::Word, "", 6, 16, 180, 12, cs::HScroll},
        {K::LabelLeft, IdStatic, " &Definition:", 6, 34, 60, 8},
        {K::MultiLineEdit, dd::Definition, "", 6, 44, 232, 150,
         cs::VScroll | cs::ReadOnly | cs::NoHideSelection},
        {K::DefPushButton, IdOk, "", 244, 16, 50, 14, cs::Group},
        {K::PushButton, IdCancel, "", 244, 34, 50, 14},
        {K::PushButton, dd::Copy, "&Copy", 244, 60, 50, 14},
        {K::PushButton, dd::Append, "&Append", 244, 78, 50, 14},
    };
    return t;
}

}  // namespace

void showNotInDictionary(QWidget* owner, std::string word) {
    squeezeSpaces(word);
    stripPunctuation(word);
    showMessage(messageOwner(owner), MessageCaption, mb::Ok,
                "\"%s\" was not found in the dictionary", word.c_str());
}

DictionaryDialog::DictionaryDialog(ReaderWindow& parent, BibleDictionary& dictionary,
                                   std::string entry)
    : Dialog(dictionaryTemplate(), parent.ownerWidget()),
      parent_(parent),
      dictionary_(dictionary),
      entry_(std::move(entry)) {}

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
            }
        });
    // The definition reads at the text pane's zoom. The window is modal, so the
    // zoom cannot change while it is open.
    if (QWidget* definition = control(dd::Definition)) {
        definition->setFont(parent_.zoomedFont(definition->font()));
    }
    if (trimmedLength(entry_) > 0) {
        showEntry();
    }
    if (QWidget* word = control(dd::Word)) {
        word->setFocus(Qt::OtherFocusReason);
    }
}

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
            return false;
        default:
            return false;
    }
}

// The head word goes to the Word field, the definition below it with its lines
// ended by CR LF.
void DictionaryDialog::showEntry() {
    const std::size_t start = entry_.find_first_not_of("\r\n");
    if (start == std::string::npos) {
        return;
    }
    const std::size_t end = entry_.find_first_of("\r\n", start);
    std::string head = entry_.substr(start, end - start);
    setItemText(*this, dd::Word, head);
    std::string definition;
    if (end != std::string::npos) {
        definition = entry_.substr(end + 1);
        replaceAll(definition, "\n", "\r\n");
    }
    setControlText(dd::Definition, definition);
    if (links_) {
        links_->show(parent_.versification(), dictionary_, head);
    }
}

void DictionaryDialog::privateMessage(int code, long arg) {
    if (code == dd::LookupMessage) {
        lookUp(arg);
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
        } else if (!damageMetInThisAction()) {  // a damaged entry was named already
            showNotInDictionary(this, word);
        }
    }
    // Selected, so that the next word typed replaces it.
    if (QWidget* field = control(dd::Word)) {
        field->setFocus(Qt::OtherFocusReason);
    }
    setEditSelection(dd::Word, 0, -1);
}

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

// The selection of the definition, or the whole definition when none.
std::string DictionaryDialog::textToExport() {
    std::string text = getEditSelection(*this, dd::Definition, MaxExportText);
    if (trimmedLength(text) == 0) {
        text = getItemText(*this, dd::Definition, MaxExportText);
    }
    return text;
}

void DictionaryDialog::copyDefinition() {
    putClipboardText(textToExport());
    enableControl(dd::Append, true);
    parent_.enableAppend(true);
}

void DictionaryDialog::appendDefinition() {
    appendToClipboard(this, textToExport());
}
