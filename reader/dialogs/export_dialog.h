#pragma once
// The options dialog that takes scripture out of the reader (Copy, Append and
// Print): the source (the pane's selection, the chapter shown, the verses found
// or, for printing, the clipboard) and whether braces are removed and the book
// and chapter put before each line. OK builds the one export text they share
// (store/export_text.h); the derived dialogs decide where it goes.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/dialog.h"
#include "store/export_text.h"

class ReaderWindow;
class QWidget;

namespace ed {
inline constexpr int SourceSelection = 103;
inline constexpr int SourceChapter = 104;
inline constexpr int SourceFound = 105;
inline constexpr int SourceClipboard = 106;  // print only
inline constexpr int RemoveBraces = 107;
inline constexpr int IncludeBookChapter = 108;
}  // namespace ed

class ExportDialog : public Dialog {
  public:
    // The export text the last OK built.
    const std::string& exportText() const { return export_.text; }
    // What the last OK left out of it.
    bool exportCut() const { return export_.cut; }
    const VersesText& exportedVerses() const { return export_.verses; }
    // What the last OK's text is, as a printed page's header and the printed
    // document name it: "Genesis 1 - Authorized Version", "Genesis 1:3-5 - ...",
    // "Search: love (310 verses) - ...", or for the clipboard's text the name it
    // was given when the reader put it there ("Clipboard" when it did not).
    const std::string& exportTitle() const { return title_; }

  protected:
    // The dialog from template made by exportTemplate, owned by parent.
    ExportDialog(ReaderWindow& parent, const DialogTemplate& dialogTemplate);

    // resource "copy", caption "Copy to Clipboard", group label " Copy:"; the
    // "C&lipboard" source is added with withClipboard.
    static DialogTemplate exportTemplate(const std::string& resource, const std::string& caption,
                                         const std::string& groupLabel, bool withClipboard);

    // Centred; "&Selection" with both boxes set, or for a commentary "&Chapter"
    // with both boxes cleared and disabled and "&Verses Found" disabled.
    void setupWindow() override;
    // OK builds the export text and closes the dialog; derived dialogs handle OK
    // themselves and call buildExportText first.
    void command(int id) override;
    // Fills exportText() from the controls and the main window.
    void buildExportText();

    ReaderWindow& mainWindow() { return parent_; }
    // Printing takes everything chosen, however long.
    void takeWhole() { whole_ = true; }

  private:
    ReaderWindow& parent_;
    std::string sourceTitle(const ExportInput& input);

    ExportText export_;
    std::string title_;
    bool whole_ = false;
};

// Copy: the export text replaces the clipboard's content and Append becomes
// available.
class CopyDialog final : public ExportDialog {
  public:
    explicit CopyDialog(ReaderWindow& parent);

  protected:
    void command(int id) override;
};

// Append: the export text is added to the clipboard's text.
class AppendDialog final : public ExportDialog {
  public:
    explicit AppendDialog(ReaderWindow& parent);

  protected:
    void command(int id) override;
};

// Adds a line break and text to the clipboard's text, keeping it within
// MaxClipboardText characters: "The clipboard is full" when text had to be cut
// (what fits is stored; keptNote, given how many characters of text went in,
// may say more: ": it holds the verses found up to John 3:16"), "The clipboard
// is still full" when nothing more fits (the clipboard is left as it is).
// Messages are owned by owner. False when nothing was added.
bool appendToClipboard(QWidget* owner, const std::string& text,
                       const std::function<std::string(std::size_t kept)>& keptNote = {});
