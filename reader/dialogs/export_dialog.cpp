#include "reader/dialogs/export_dialog.h"

#include <cstdlib>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// A "Verses Found" entry is read into a buffer of this size.
constexpr std::size_t ListEntrySize = 50;

}  // namespace

ExportDialog::ExportDialog(MainWindow& parent, const DialogTemplate& dialogTemplate)
    : Dialog(dialogTemplate, &parent), parent_(parent) {}

DialogTemplate ExportDialog::exportTemplate(const std::string& resource, const std::string& caption,
                                            const std::string& groupLabel, bool withClipboard) {
    using K = ControlKind;
    const int sources = withClipboard ? 4 : 3;
    const int groupBottom = 4 + 12 * sources + 10;
    DialogTemplate t;
    t.name = resource;
    t.caption = caption;
    t.w = 172;
    t.h = groupBottom + 34;
    t.controls = {
        {K::GroupBox, IdStatic, groupLabel, 6, 4, 100, groupBottom - 4},
        {K::RadioButton, ed::SourceSelection, "&Selection", 14, 16, 84, 10, cs::Group},
        {K::RadioButton, ed::SourceChapter, "&Chapter", 14, 28, 84, 10},
        {K::RadioButton, ed::SourceFound, "&Verses Found", 14, 40, 84, 10},
    };
    if (withClipboard) {
        t.controls.push_back({K::RadioButton, ed::SourceClipboard, "&Clipboard", 14, 52, 84, 10});
    }
    t.controls.push_back(
        {K::CheckBox, ed::RemoveBraces, "Remove { }", 8, groupBottom + 6, 110, 10, cs::Group});
    t.controls.push_back({K::CheckBox, ed::IncludeBookChapter, "Include book and chapter", 8,
                          groupBottom + 18, 110, 10});
    t.controls.push_back({K::DefPushButton, IdOk, "", 116, 8, 50, 14, cs::Group});
    t.controls.push_back({K::PushButton, IdCancel, "", 116, 26, 50, 14});
    return t;
}

void ExportDialog::setupWindow() {
    centerWindow(*this);
    const bool commentary = parent_.getBible().isCommentary();
    checkRadioButton(ed::SourceSelection, ed::SourceClipboard,
                     commentary ? ed::SourceChapter : ed::SourceSelection);
    for (int id : {ed::RemoveBraces, ed::IncludeBookChapter}) {
        setChecked(id, !commentary);
        enableControl(id, !commentary);
    }
    enableControl(ed::SourceFound, !commentary);
}

void ExportDialog::command(int id) {
    if (id == IdOk) {
        buildExportText();
    }
    Dialog::command(id);
}

void ExportDialog::buildExportText() {
    const bool bookAndChapter = isChecked(ed::IncludeBookChapter);
    if (isChecked(ed::SourceSelection)) {
        exportText_ = getEditSelection(parent_, mw::TextPane, MaxExportText);
        if (bookAndChapter) {
            includeBookAndChapter(exportText_);
        }
    } else if (isChecked(ed::SourceChapter)) {
        exportText_ = chapterText();
        if (bookAndChapter) {
            includeBookAndChapter(exportText_);
        }
    } else if (isChecked(ed::SourceFound)) {
        exportText_ = versesText();
    } else if (isChecked(ed::SourceClipboard)) {
        exportText_ = getClipboardText(this, MaxExportText);
    } else {
        exportText_.clear();
    }
    if (isChecked(ed::RemoveBraces)) {
        removeChars(exportText_, "{}", 2);
    }
}

std::string ExportDialog::chapterText() {
    std::string text;
    Reference current;
    if (parent_.getCurrentReference(current)) {
        text = formatChapter(parent_.getBible(), current) + "\n\n";
    }
    // getItemText's limit counts the terminator.
    text += getItemText(parent_, mw::TextPane, MaxExportText - text.size() + 1);
    return text;
}

std::string ExportDialog::versesText() {
    Bible& bible = parent_.getBible();
    std::string text;
    std::string verse;
    const int count = getListCount(parent_, mw::FoundList);
    for (int i = 0; i < count && text.size() <= MaxVersesBeforeLast; ++i) {
        std::string entry = getListText(parent_, mw::FoundList, i);
        if (entry.size() >= ListEntrySize) {
            entry.resize(ListEntrySize - 1);
        }
        Reference ref;
        if (!bible.parseReference(ref, entry) || !bible.getVerse(verse, ref)) {
            continue;
        }
        parent_.markTextWords(verse);
        text += verse;
        text += "\r\n";
    }
    return text;
}

void ExportDialog::includeBookAndChapter(std::string& text) {
    Reference current;
    if (!parent_.getCurrentReference(current)) {
        return;
    }
    text = withBookAndChapter(text, parent_.getBible().bookName(current), current.chapter);
}

std::string withBookAndChapter(const std::string& text, const std::string& book, int chapter) {
    const std::size_t heading = text.find("\n\n");
    const std::string part = heading == std::string::npos ? text : text.substr(heading + 2);
    std::string work = part;
    if (!work.empty() && work.back() == '\n') {
        work.pop_back();
    }
    const std::string prefix = book + " " + std::to_string(chapter) + ":";
    replaceAll(work, "\r\n", "\r\n" + prefix);
    // A first line that begins with its verse number gets the prefix too; a
    // selection that begins inside a verse does not.
    if (std::atol(part.c_str()) > 0) {
        return prefix + work;
    }
    return work;
}

CopyDialog::CopyDialog(MainWindow& parent)
    : ExportDialog(parent, exportTemplate("copy", "Copy to Clipboard", " Copy:", false)) {}

void CopyDialog::command(int id) {
    if (id != IdOk) {
        ExportDialog::command(id);
        return;
    }
    buildExportText();
    putClipboardText(exportText());
    mainWindow().enableMenuItem(mw::CmdAppend, true);
    done(IdOk);
}

AppendDialog::AppendDialog(MainWindow& parent)
    : ExportDialog(parent, exportTemplate("append", "Append to Clipboard", " Append:", false)) {}

void AppendDialog::command(int id) {
    if (id != IdOk) {
        ExportDialog::command(id);
        return;
    }
    buildExportText();
    appendToClipboard(this, exportText());
    done(IdOk);
}

void appendToClipboard(QWidget* owner, const std::string& text) {
    static constexpr std::string_view LineBreak = "\r\n";
    std::string clipboard = getClipboardText(owner, MaxExportText);
    if (clipboard.size() >= MaxExportText - LineBreak.size()) {
        showMessage(messageOwner(owner), MessageCaption, mb::Ok, "The clipboard is still full");
        return;
    }
    clipboard += LineBreak;
    clipboard.append(text, 0, MaxClipboardText - clipboard.size());
    if (clipboard.size() >= MaxClipboardText) {
        showMessage(messageOwner(owner), MessageCaption, mb::Ok, "The clipboard is full");
    }
    putClipboardText(clipboard);
}
