#pragma once
// View > Side by Side: the chapter and, beside it, the same chapter of another
// version or the commentary, chosen from a list in the pane. The two stand in
// two columns of one view, a row per verse, so that each verse of one version
// stands level with the same verse of the other however its lines wrap (a
// verse one of them lacks leaves its side of the row empty); beside the
// commentary, the chapter and the chapter's comment. The view takes the text
// pane's place while it is open, and the text pane keeps the chapter, its
// selection and its role for copying and printing; closing the view shows the
// text pane again as it was. Each column keeps a readable measure; where the
// window is too narrow for two, the text pane is shown alone.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/reference.h"
#include "common/util.h"
#include "store/parallel_chapter.h"

class Bible;
class ReaderHost;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTextBrowser;
class QTextCursor;
class QTextTable;

class SidePane final : public QWidget {
    Q_OBJECT
  public:
    // The fewest and the most average characters a column's lines hold.
    static constexpr int MinColumnMeasure = 55;
    static constexpr int ColumnMeasure = 66;

    // chapterPane: the window's text pane, whose place the view takes while
    // open (the view is its sibling); host: the version the chapter is shown in.
    SidePane(QPlainTextEdit* chapterPane, ReaderHost& host);
    ~SidePane() override;

    // The versions the list offers: every installed one (the commentary too)
    // but the version the chapter is shown in, in the Version menu's order.
    std::vector<std::string> offered() const;
    // Opens the view beside the chapter with version name (the first offered
    // when name is none of them); false when no version can be offered. It is
    // shown once placed, and draws the passage it is shown.
    bool open(const std::string& name);
    // Shows the text pane again, as it was.
    void close();
    bool isOpen() const { return open_; }
    // The base name of the version shown beside the chapter.
    const std::string& version() const { return version_; }
    // Puts name beside the chapter, as choosing it in the list does; false when
    // it is not offered or cannot be opened.
    bool choose(const std::string& name);

    // The chapter of ref in the version open and beside it; book 0: nothing.
    // ref's verse row is marked and brought into view. A switch to the version
    // shown beside puts the version shown before in its place.
    void showPassage(Reference ref);
    // Gives the open view room (the text pane's place, where it stands): the
    // view when two columns of MinColumnMeasure fit, else the text pane alone.
    void place(QRect room);
    // True while the view is open but its room too narrow for two columns:
    // the text pane is shown alone.
    bool isNarrow() const { return narrow_; }
    // Called when the view gives way to the text pane for want of room
    // (narrow), or takes its place again.
    void setOnRoomChanged(std::function<void(bool narrow)> changed) {
        onRoomChanged_ = std::move(changed);
    }
    // Called with the word double-clicked in the view, as the view selected
    // it, and whether Shift was held: what a double-click in the text pane does.
    void setOnWordDoubleClicked(std::function<void(const std::string& word, bool shift)> clicked) {
        onWordDoubleClicked_ = std::move(clicked);
    }
    // Called after the user chose another version in the list, or after the
    // version beside changed for another reason.
    void setOnChosen(std::function<void()> onChosen) { onChosen_ = std::move(onChosen); }
    // The references in a commentary's cell as links: read against what
    // versification gives (null: none), followed by follow (the text pane
    // shows the passage). A Bible's cells have none.
    void setReferenceLinks(std::function<Bible*()> versification,
                           std::function<void(Reference)> follow);

    // ---- what the view shows, for tests and benchmarks ----
    QTextBrowser* view() const { return view_; }
    QComboBox* chooser() const { return chooser_; }
    const ParallelChapter& rows() const { return rows_; }
    // The text of row's cell (column 0: the chapter's, 1: beside it).
    std::string cellText(int row, int column) const;
    // Where that cell's text begins, in the view's document.
    QRectF cellRect(int row, int column) const;
    // The row marked as the chosen verse's; -1 when none is.
    int markedRow() const { return markedRow_; }
    // The width of one column's lines, in average characters of the font.
    double columnCharacters() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void draw();
    // A cell's text, its references as links when a commentary gives it;
    // ownChapter: its references to the chapter shown are links too.
    void insertCellText(QTextCursor& at, const std::string& text, bool commentary, bool ownChapter);
    void applyWidths();
    // Puts the mark background on the words of words in text, which begins
    // at start in the table's document.
    void markWords(QTextTable* table, int start, const std::string& text, const StringList& words);
    void placeMarkedRow();
    void listVersions();
    bool openBeside(const std::string& name);
    int columnPixels() const;
    double characterWidth() const;

    QPlainTextEdit* chapterPane_;
    ReaderHost& host_;
    QLabel* shownName_;
    QComboBox* chooser_;
    QTextBrowser* view_;
    std::string version_;
    std::unique_ptr<Bible> beside_;
    // The version the chapter was last shown in.
    std::string shownVersion_;
    Reference passage_{};
    ParallelChapter rows_;
    QPointer<QTextTable> table_;
    int markedRow_ = -1;
    // Where the view was scrolled to when the chosen verse was last placed.
    int placedAt_ = 0;
    bool open_ = false;
    bool narrow_ = false;
    std::function<void(bool)> onRoomChanged_;
    std::function<void(const std::string&, bool)> onWordDoubleClicked_;
    std::function<void()> onChosen_;
    std::function<Bible*()> versification_;
    std::function<void(Reference)> follow_;
    std::vector<Reference> linkTargets_;  // what the view's links point at
};
