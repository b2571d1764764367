/*
 * Builds one export text from the source checked in the dialog, names it, and puts it on the
 * clipboard in place of the old text or behind it. buildExportText reads the controls and the main
 * window, and the text, title and cut state it stores are what the Copy and Append handlers use
 * afterwards, so it has to run first in them. Text that does not fit is cut, and the user is told
 * how far it got, by verse where one can be named. appendToClipboard stands apart from the dialogs
 * and can be called with any text.
 */
#include "reader/dialogs/export_dialog.h"

#include <cctype>
#include <cstdint>

#include "common/messages.h"
#include "platform/message_box.h"
#include "reader/reader_window.h"
#include "store/bible.h"
#include "store/export_text.h"
#include "store/reference_text.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

ExportDialog::ExportDialog(ReaderWindow& parent, const DialogTemplate& dialogTemplate)
    : Dialog(dialogTemplate, parent.ownerWidget()), parent_(parent) {}

DialogTemplate ExportDialog::exportTemplate(const std::string& resource, const std::string& caption,
                                            const std::string& groupLabel, bool withClipboard) {
    using K = ControlKind;
    const int sources = withClipboard ? 4 : 3;
    // Each source takes 12 units: three give a group bottom of 50 and a dialog height of 84, four
    // give 62 and 96. The check boxes below are placed from this value, so they move down with it.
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
        t.controls.push_back({K::RadioButton, ed::SourceClipboard, "C&lipboard", 14, 52, 84, 10});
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
        // Cleared as well as disabled, because buildExportText reads the check marks without
        // asking whether the boxes are enabled.
        setChecked(id, !commentary);
        enableControl(id, !commentary);
    }
    enableControl(ed::SourceFound, !commentary);
}

void ExportDialog::command(int id) {
    if (id == IdOk) {
        // Built before the base class handles OK, while the dialog is still open and its controls
        // hold the user's choice.
        buildExportText();
    }
    Dialog::command(id);
}

void ExportDialog::buildExportText() {
    // A print reads the pane and the clipboard whole.
    constexpr std::size_t WholeText = std::size_t{64} << 20;
    const std::size_t limit = whole_ ? WholeText : MaxExportText;
    ExportInput input;
    input.whole = whole_;
    if (isChecked(ed::SourceSelection)) {
        input.source = ExportSource::Selection;
        input.selection = parent_.paneSelection(limit);
    } else if (isChecked(ed::SourceChapter)) {
        input.source = ExportSource::Chapter;
        // One character more than the limit is asked for, so that a chapter of exactly that length
        // can be told from a longer one.
        input.paneText = parent_.paneText(limit + 1);
    } else if (isChecked(ed::SourceFound)) {
        input.source = ExportSource::Found;
        // Only a pointer to the window's own list is kept; input lives no longer than this call,
        // so the list must stay unchanged just until it returns.
        input.found = &parent_.foundReferences();
    } else if (isChecked(ed::SourceClipboard)) {
        input.source = ExportSource::Clipboard;
        input.clipboard = getClipboardText(this, limit);
    } else {
        // With no source checked the text of an earlier OK is dropped, so that it cannot be taken
        // for the new one.
        export_ = ExportText{};
        return;
    }
    input.removeBraces = isChecked(ed::RemoveBraces);
    input.bookAndChapter = isChecked(ed::IncludeBookChapter);
    input.hasCurrent = parent_.getCurrentReference(input.current);
    export_ = ::exportText(parent_.getBible(), input);
    // Comes after export_ is set, because the title of the verses found takes its count from
    // there.
    title_ = sourceTitle(input);
}

namespace {

// The verse number that begins the line holding text[pos]; 0 when the line
// begins with none.
int verseOfLine(const std::string& text, std::size_t pos) {
    std::size_t start = 0;
    if (pos > 0) {
        // The search starts one before pos, so a line feed at pos belongs to the line it ends. In
        // "1 In\n2 And" position 4 is the line feed; nothing is found before it, the line starts
        // at 0 and the verse is 1.
        const std::size_t lineFeed = text.rfind('\n', pos - 1);
        start = lineFeed == std::string::npos ? 0 : lineFeed + 1;
    }
    int verse = 0;
    // At most four digits are read, which keeps the number at 9999 or below.
    for (std::size_t i = start;
         i < text.size() && i < start + 4 && std::isdigit(static_cast<unsigned char>(text[i]));
         ++i) {
        verse = verse * 10 + (text[i] - '0');
    }
    // The caller stores the verse in eight bits, so a line that begins with 300 counts as having
    // no number.
    return verse <= 255 ? verse : 0;
}

// "Genesis 1:3", "Genesis 1:3-5", or the chapter when the selection is not
// in numbered verse lines.
std::string selectionTitle(Bible& bible, Reference current, const std::string& paneText,
                           std::pair<int, int> bounds) {
    const auto [begin, end] = bounds;
    // The bounds are offsets into paneText, with end one past the last character selected, so both
    // must be taken from the pane in the same state. An empty or missing selection falls back to
    // the chapter.
    if (bible.isCommentary() || begin < 0 || begin >= end ||
        static_cast<std::size_t>(end) > paneText.size()) {
        return formatChapter(bible, current);
    }
    const int first = verseOfLine(paneText, static_cast<std::size_t>(begin));
    // Looks at the last character selected, not the one after it. In "3 a\n4 b\n5 c" a selection
    // from 0 to 8 ends with the line feed of verse 4, so the title says 3-4 and not 3-5.
    const int last = verseOfLine(paneText, static_cast<std::size_t>(end - 1));
    // Also catches a last line without a number, whose 0 is less than any first verse.
    if (first == 0 || last < first) {
        return formatChapter(bible, current);
    }
    current.verse = static_cast<std::uint8_t>(first);
    std::string title = formatReference(bible, current);
    if (last != first) {
        title += "-" + std::to_string(last);
    }
    return title;
}

}  // namespace

std::string ExportDialog::sourceTitle(const ExportInput& input) {
    Bible& bible = parent_.getBible();
    std::string what;
    switch (input.source) {
        case ExportSource::Selection:
        case ExportSource::Chapter:
            if (!input.hasCurrent) {
                return bible.displayName();
            }
            // The selection is located in the whole pane text, read again here, because
            // input.selection holds only the words selected and not where they stand.
            what =
                input.source == ExportSource::Chapter
                    ? formatChapter(bible, input.current)
                    : selectionTitle(bible, input.current, parent_.paneText(std::size_t{64} << 20),
                                     parent_.paneSelectionBounds());
            break;
        case ExportSource::Found: {
            // The count comes from the export just built, not from the length of the found list.
            const std::size_t n = export_.verses.taken;
            const std::string& search = parent_.foundTitle();
            what = (search.empty() ? std::string("Verses Found") : search) + " (" +
                   std::to_string(n) + (n == 1 ? " verse)" : " verses)");
            break;
        }
        case ExportSource::Clipboard: {
            // The clipboard's title is returned as it is, without the version's name that is added
            // at the end for the verses found.
            const std::string title = parent_.clipboardTitle(input.clipboard);
            return title.empty() ? std::string("Clipboard") : title;
        }
    }
    return what + " - " + bible.displayName();
}

namespace {

// ": it holds the verses found up to John 3:16" when a verse went in.
std::string versesUpTo(Bible& bible, Reference last) {
    // Book 0 stands for no verse; the empty string it gives is what the callers test to choose
    // their message.
    return last.book == 0 ? std::string() : formatReference(bible, last);
}

}  // namespace

CopyDialog::CopyDialog(ReaderWindow& parent)
    : ExportDialog(parent, exportTemplate("copy", "Copy to Clipboard", " Copy:", false)) {}

void CopyDialog::command(int id) {
    if (id != IdOk) {
        ExportDialog::command(id);
        return;
    }
    buildExportText();
    putClipboardText(exportText());
    mainWindow().clipboardWritten(exportTitle(), false);
    mainWindow().appendAfterCopy();
    if (exportCut()) {
        // The clipboard keeps its limit; what did not go in is named.
        const std::string last = versesUpTo(mainWindow().getBible(), exportedVerses().last);
        // Without a verse to name, as with a selection or a chapter, the message gives the
        // character limit instead.
        if (!last.empty()) {
            showMessage(messageOwner(this), MessageCaption, mb::Ok,
                        "The clipboard holds the verses found up to %s; the rest did not fit. "
                        "Print prints them all.",
                        last.c_str());
        } else {
            showMessage(messageOwner(this), MessageCaption, mb::Ok,
                        "The clipboard holds the first %zu characters; the rest did not fit",
                        MaxExportText);
        }
    }
    done(IdOk);
}

AppendDialog::AppendDialog(ReaderWindow& parent)
    : ExportDialog(parent, exportTemplate("append", "Append to Clipboard", " Append:", false)) {}

void AppendDialog::command(int id) {
    if (id != IdOk) {
        ExportDialog::command(id);
        return;
    }
    buildExportText();
    const bool verses = isChecked(ed::SourceFound);
    const bool cut = exportCut();
    // The note is asked for only when the clipboard cuts the text. It turns the number of
    // characters kept into the last verse within them, and stays empty for the other sources,
    // which leaves the plain message.
    const bool appended = appendToClipboard(this, exportText(), [&](std::size_t kept) {
        const std::string last =
            verses ? versesUpTo(mainWindow().getBible(), lastVerseWithin(exportedVerses(), kept))
                   : std::string();
        return last.empty() ? std::string() : ": it holds the verses found up to " + last;
    });
    // The window learns the new title only when something was added; otherwise the clipboard still
    // holds what it was last named for.
    if (appended) {
        mainWindow().clipboardWritten(exportTitle(), true);
    }
    if (cut && verses) {
        // The verses text itself stopped at the limit, before the clipboard's.
        const std::string last = versesUpTo(mainWindow().getBible(), exportedVerses().last);
        if (!last.empty()) {
            showMessage(messageOwner(this), MessageCaption, mb::Ok,
                        "The verses found were appended up to %s; the rest did not fit. Print "
                        "prints them all.",
                        last.c_str());
        }
    }
    done(IdOk);
}

bool appendToClipboard(QWidget* owner, const std::string& text,
                       const std::function<std::string(std::size_t kept)>& keptNote) {
    // Counted in the system's form; what another program left there stays as it
    // was, and ours goes behind it.
    const std::string clipboard = getClipboardText(owner, MaxExportText);
    const AppendedText appended = appendedText(clipboard, text);
    // Returns before anything is written, so the clipboard is untouched and the caller sees false.
    if (appended.outcome == AppendedText::Outcome::StillFull) {
        showMessage(messageOwner(owner), MessageCaption, mb::Ok, "The clipboard is still full");
        return false;
    }
    if (appended.outcome == AppendedText::Outcome::Cut) {
        // The note is optional, and calling an empty std::function would throw.
        const std::string note = keptNote ? keptNote(appended.kept) : std::string();
        showMessage(messageOwner(owner), MessageCaption, mb::Ok, "The clipboard is full%s",
                    note.c_str());
    }
    // appended.text begins with the clipboard's old text, so skipping that many characters leaves
    // just the part to add. If it were shorter than the old text, substr would throw.
    appendClipboardText(appended.text.substr(clipboard.size()));
    return true;
}
