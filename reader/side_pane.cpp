/*
 * Shows the current chapter in two columns, the open version on the left and a chosen one on the
 * right, in the place of the chapter's own text pane. A caller opens the pane, places it in the
 * room it may take and then passes it the passage; the passage leads to draw(), which aligns the
 * two chapters and builds one table from them. The aligned rows, the marked row and the link
 * targets belong to that drawing and are renewed together. Resizing keeps the table and changes
 * its widths, while a font change or another version draws it afresh.
 */
#include "reader/side_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/marking.h"
#include "store/reference_finder.h"
#include "store/reference_text.h"
#include "store/study_session.h"
#include "store/version_choice.h"

namespace {

// Room around a cell's text, and between the two columns.
constexpr int CellPadding = 6;
// A word double-clicked is taken as the text pane's selection is: 30 characters at most.
constexpr std::size_t MaxClickedWord = 30;

}  // namespace

// The pane is a sibling of the chapter pane, so both take geometry in the same parent's
// coordinates and can stand in for each other. It starts hidden and is shown by place(), once it
// is open and has room.
SidePane::SidePane(QPlainTextEdit* chapterPane, ReaderHost& host)
    : QWidget(chapterPane->parentWidget()),
      chapterPane_(chapterPane),
      host_(host),
      shownName_(new QLabel(this)),
      chooser_(new QComboBox(this)),
      view_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("sidePane"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    shownName_->setTextFormat(Qt::PlainText);
    QFont bold = shownName_->font();
    bold.setBold(true);
    shownName_->setFont(bold);
    auto* besideLabel = new QLabel(QStringLiteral("Besi&de it:"), this);
    besideLabel->setBuddy(chooser_);
    chooser_->setAccessibleName(QStringLiteral("Version beside the chapter"));
    chooser_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(shownName_, 1);
    top->addWidget(besideLabel);
    top->addWidget(chooser_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The row of names has to stay the first item of this layout: applyWidths() finds it as item 0
    // to set its margins.
    column->addLayout(top);
    column->addWidget(view_, 1);
    view_->setAccessibleName(QStringLiteral("Chapter side by side"));
    // Links carry an index into linkTargets_, not a page to load, so the browser must report a
    // click without trying to open it.
    view_->setOpenLinks(false);
    // The text is replaced at every drawing; with undo on, the old chapters would be kept as undo
    // steps.
    view_->setUndoRedoEnabled(false);
    view_->setLineWrapMode(QTextEdit::WidgetWidth);
    // The signal activated comes from the user's choice alone, so filling the box or setting its
    // index in code does not come back here. The choice is reported after choose() has succeeded,
    // not when a version fails to open.
    connect(chooser_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && choose(fromQt(chooser_->itemData(index).toString())) && onChosen_) {
            onChosen_();
        }
    });
    // Three objects are watched: the chapter pane for its font, the viewport for double clicks and
    // resizing, and the view itself for being shown.
    chapterPane_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    hide();
}

SidePane::~SidePane() = default;

// The installed versions without the one open in the window, which would stand beside itself. The
// list changes with the open version, so it is asked for anew at each use.
std::vector<std::string> SidePane::offered() const {
    std::vector<std::string> names = installedVersions();
    std::erase(names, host_.versionName());
    return names;
}

// Each item shows the display name and holds the version's own name as data; choose() and
// findData() work with the data. If version_ is not in the list, findData() gives -1 and the box
// shows no choice.
void SidePane::listVersions() {
    chooser_->clear();
    for (const std::string& name : offered()) {
        chooser_->addItem(toQt(Bible::displayNameOf(name)), toQt(name));
    }
    chooser_->setCurrentIndex(chooser_->findData(toQt(version_)));
}

// Opens the named version, or the first one offered if the name is empty, not offered or fails to
// open. False means that nothing could be opened, and the pane then stays as it was. Success
// neither shows nor draws anything: place() and showPassage() have to follow.
bool SidePane::open(const std::string& name) {
    const std::vector<std::string> names = offered();
    if (names.empty()) {
        return false;
    }
    std::string wanted = std::find(names.begin(), names.end(), name) != names.end() ? name : "";
    if (wanted.empty() || !openBeside(wanted)) {
        if (!openBeside(names.front())) {
            return false;
        }
    }
    open_ = true;
    // Starting from "not narrow" lets the next place() see a lack of room as a change and report
    // it.
    narrow_ = false;
    // Without this, the first showPassage() could take the open version for a newly switched one.
    shownVersion_ = host_.versionName();
    listVersions();
    return true;
}

void SidePane::close() {
    if (!open_) {
        return;
    }
    // Asked before hide(), which takes the focus away from the widgets inside.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    open_ = false;
    narrow_ = false;
    hide();
    chapterPane_->show();
    if (hadFocus) {
        chapterPane_->setFocus(Qt::OtherFocusReason);
    }
    // The second Bible is released with its text, but version_ stays, so that the pane can be
    // opened again with the same version.
    beside_.reset();
    view_->document()->clear();
    rows_ = ParallelChapter{};
    markedRow_ = -1;
}

// Puts a version beside the chapter. The new Bible is opened and checked before beside_ and
// version_ change, so a failure shows its message and leaves the former pair in use.
bool SidePane::openBeside(const std::string& name) {
    auto bible = std::make_unique<Bible>(name, BibleOpening::OnDemand);
    if (!bible->openStatus().ok()) {
        showMessage(messageOwner(window()), MessageCaption, mb::Ok | mb::IconExclamation, "%s",
                    bible->openStatus().message().c_str());
        return false;
    }
    // A damaged file met while reading it ends the reader, as in the chapter pane.
    bible->setFatalConditions(host_.session().fatalConditions());
    beside_ = std::move(bible);
    version_ = name;
    return true;
}

// Takes a version from the list and redraws if the pane is open. The version already beside is not
// opened again, and choosing it still returns true. When opening fails, the box goes back to the
// version that is still there.
bool SidePane::choose(const std::string& name) {
    const std::vector<std::string> names = offered();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return false;
    }
    if (name != version_ || !beside_) {
        if (!openBeside(name)) {
            chooser_->setCurrentIndex(chooser_->findData(toQt(version_)));
            return false;
        }
    }
    chooser_->setCurrentIndex(chooser_->findData(toQt(version_)));
    if (open_) {
        draw();
    }
    return true;
}

// The passage is kept even while the pane is closed. When open, the pane also finds out here that
// the window has changed its version, by comparing the name with the one it last saw.
void SidePane::showPassage(Reference ref) {
    passage_ = ref;
    if (!open_) {
        return;
    }
    const std::string shown = host_.versionName();
    if (shown != shownVersion_) {
        // A switch to the version beside puts the one shown before there.
        const std::string before = shownVersion_;
        // With A open and B beside, a switch to B makes before A and shown B; version_ equals B,
        // so A is opened beside it. If A fails, the first version offered is tried, and if that
        // fails too the pane closes. A switch to C leaves B where it is.
        shownVersion_ = shown;
        if (version_ == shown && !(openBeside(before) || openBeside(offered().front()))) {
            close();
            return;
        }
        // The list leaves out the open version, so it has to be filled again after any switch.
        listVersions();
        if (onChosen_) {
            onChosen_();
        }
    }
    draw();
}

// Watches without taking anything: every path ends in the base class, so the widgets still get
// their events. A closed pane reacts to none of them.
bool SidePane::eventFilter(QObject* watched, QEvent* event) {
    if (!open_) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched == view_ && event->type() == QEvent::Show) {
        // A view shown for the first time brings its caret into view, at the
        // foot of the view: the chosen verse is placed again once it is shown.
        QMetaObject::invokeMethod(
            this,
            [this, at = view_->verticalScrollBar()->value()] {
                // The pane may have closed while this call was queued. A scroll value other than
                // placedAt_ when the view was shown means that it stood elsewhere, and it is then
                // left alone.
                if (open_ && at == placedAt_) {
                    placeMarkedRow();
                }
            },
            Qt::QueuedConnection);
    } else if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && onWordDoubleClicked_) {
            const bool shift = mouse->modifiers() & Qt::ShiftModifier;
            // Once the view has selected the word under the mouse.
            QMetaObject::invokeMethod(
                this,
                [this, shift] {
                    const std::string word =
                        fromQt(view_->textCursor().selectedText()).substr(0, MaxClickedWord);
                    if (open_ && onWordDoubleClicked_) {
                        onWordDoubleClicked_(word, shift);
                    }
                },
                Qt::QueuedConnection);
        }
    } else if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        // A view that the user has not scrolled since keeps the chosen verse
        // a third of the way down at its new size.
        const bool unmoved = view_->verticalScrollBar()->value() == placedAt_;
        // The scroll value is compared before this line, because new widths wrap the text anew and
        // can move the bar themselves.
        applyWidths();
        if (unmoved) {
            placeMarkedRow();
        }
    } else if (watched == chapterPane_ && event->type() == QEvent::FontChange) {
        // Fonts and column widths are both taken from the chapter pane's font, so new widths alone
        // would not do.
        draw();
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the room given and decides whether two columns fit; if not, the chapter pane is shown in
// its stead. It has to be called again whenever the room changes, and does nothing while the pane
// is closed.
void SidePane::place(QRect room) {
    if (!open_) {
        return;
    }
    setGeometry(room);
    // The room two columns of the fewest characters need, beside the scroll bar.
    const int frame = 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width() +
                      2 * static_cast<int>(std::ceil(view_->document()->documentMargin()));
    // If the fewest characters measured 200 pixels, each column would need 200 + 12 and both 424,
    // to which the frame, scroll bar and document margins are added.
    const int need =
        2 * (static_cast<int>(std::ceil(MinColumnMeasure * characterWidth())) + 2 * CellPadding) +
        frame;
    const bool narrow = room.width() < need;
    const bool narrowChanged = narrow != narrow_;
    narrow_ = narrow;
    // Visibility is compared as well as narrow_: just after open() the pane is still hidden though
    // narrow_ is already false, and it must go on to be shown.
    if (!narrowChanged && isHidden() == narrow) {
        return;
    }
    // Focus is read before the panes change places, since hiding the one that has it would lose
    // it. It then passes to the pane that takes over.
    const bool hadFocus =
        narrow ? isAncestorOf(QApplication::focusWidget()) : chapterPane_->hasFocus();
    setVisible(!narrow);
    chapterPane_->setVisible(narrow);
    if (!narrow) {
        raise();
    }
    if (hadFocus) {
        (narrow ? static_cast<QWidget*>(chapterPane_) : view_)->setFocus(Qt::OtherFocusReason);
    }
    // Reported last, when narrow_ and both panes are settled, so that a listener that places the
    // pane again finds the new state.
    if (narrowChanged && onRoomChanged_) {
        onRoomChanged_(narrow);
    }
}

// The average width over a sample sentence, in pixels and with fractions; callers multiply it by a
// number of characters and round up.
double SidePane::characterWidth() const {
    // Characters as ordinary prose has them, capitals, blanks and punctuation
    // included, as the text pane measures its lines.
    static const QString Prose = QStringLiteral(
        "And God said, Let there be light: and there was light. And God saw the light, "
        "that it was good.");
    return QFontMetricsF(chapterPane_->font()).horizontalAdvance(Prose) /
           static_cast<double>(Prose.size());
}

// The width of one column with its padding: half the room, but no more than ColumnMeasure
// characters need. If those need 400 pixels, a room of 700 gives 350 and a room of 1000 gives 400.
// The least is 1, so a view without width still gives a valid length.
int SidePane::columnPixels() const {
    const int room = view_->viewport()->width() -
                     2 * static_cast<int>(std::ceil(view_->document()->documentMargin()));
    const int most =
        static_cast<int>(std::ceil(ColumnMeasure * characterWidth())) + 2 * CellPadding;
    return std::max(1, std::min(room / 2, most));
}

// The characters of average width that fit in a column, its padding taken off on both sides.
double SidePane::columnCharacters() const {
    return (columnPixels() - 2 * CellPadding) / characterWidth();
}

// Builds the whole table anew from passage_, the open version and the one beside. Without a book
// or a second Bible there are no rows, and the view stays empty.
void SidePane::draw() {
    Bible& shown = host_.getBible();
    shownName_->setText(toQt(shown.displayName()));
    QTextDocument* doc = view_->document();
    doc->clear();
    // The links in the document are numbered by their place in this list, so the two are emptied
    // together.
    linkTargets_.clear();
    // The text is Latin-1, which reads the same without the shaping that
    // other scripts need: laying it out takes half the time.
    QFont font = chapterPane_->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc->setDefaultFont(font);
    rows_ = passage_.book != 0 && beside_ ? alignChapters(shown, *beside_, passage_)
                                          : ParallelChapter{};
    // Without a chosen verse, or with a commentary open, no row is marked and the view starts at
    // the top.
    markedRow_ = passage_.verse > 0 && !shown.isCommentary() ? rows_.rowOf(passage_.verse) : -1;
    if (rows_.rows.empty()) {
        return;
    }
    QTextCursor cursor(doc);
    // The document is laid out once, when the whole table is in it.
    cursor.beginEditBlock();
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(CellPadding);
    format.setAlignment(Qt::AlignHCenter);
    const int column = columnPixels();
    format.setWidth(QTextLength(QTextLength::FixedLength, 2 * column));
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, column),
                                      QTextLength(QTextLength::FixedLength, column)});
    const int rowCount = static_cast<int>(rows_.rows.size());
    // The last search's words, marked in the chosen verse on both sides as the
    // text pane marks them.
    StringList words = shown.lastQueryWords();
    QTextTable* table = cursor.insertTable(rowCount, 2, format);
    table_ = table;
    const QColor mark = [this] {
        QColor c = palette().color(QPalette::Highlight);
        // An alpha of 48 out of 255 keeps the highlight colour faint enough for the text to be
        // read over it.
        c.setAlpha(48);
        return c;
    }();
    for (int i = 0; i < rowCount; ++i) {
        const ParallelRow& row = rows_.rows[static_cast<std::size_t>(i)];
        const std::optional<std::string>* sides[2] = {&row.left, &row.right};
        for (int c = 0; c < 2; ++c) {
            QTextTableCell cell = table->cellAt(i, c);
            if (i == markedRow_) {
                QTextTableCellFormat marked = cell.format().toTableCellFormat();
                marked.setBackground(mark);
                cell.setFormat(marked);
            }
            std::string text;
            if (*sides[c]) {
                // Verse 16 with the text "For God" becomes "16 For God"; a row whose verse is 0
                // gets no number. A side without text stays blank, except for the message below.
                text = row.verse > 0 ? std::to_string(row.verse) + " " + **sides[c] : **sides[c];
            } else if (i == 0 && c == 1 && rows_.leftHasChapter && !rows_.rightHasChapter) {
                // The version beside lacks the whole chapter: it says so once.
                text = beside_->displayName() + " does not have " + formatChapter(shown, passage_);
            }
            QTextCursor at = cell.firstCursorPosition();
            // Taken before the text goes in, because inserting moves the cursor on; markWords()
            // counts from here.
            const int start = at.position();
            Bible& version = c == 0 ? shown : *beside_;
            insertCellText(at, text, version.isCommentary() && *sides[c], c == 1);
            if (i == markedRow_ && *sides[c]) {
                markWords(table, start, text, words);
            }
        }
    }
    // The words are needed until the last cell is marked. The return for an empty chapter comes
    // before they are fetched, so it has none to free.
    shown.freeWordList(words);
    cursor.endEditBlock();
    // The view's own caret, which the text pushed to the end, goes to the
    // chosen verse (or the start): the view does not scroll away to it, and
    // the keys move on from there.
    view_->setTextCursor(markedRow_ >= 0 ? table->cellAt(markedRow_, 0).firstCursorPosition()
                                         : QTextCursor(doc));
    // The full table can bring up a scroll bar that narrows the viewport, so the widths are worked
    // out again. This comes before the row is placed, as wrapping changes the heights above it.
    applyWidths();
    placeMarkedRow();
}

// Gives the searched words in one cell their background. The marks are put into a copy, and
// comparing it with the plain text gives the spans to colour. The text must be exactly what was
// inserted at start, verse number included, or the spans would be shifted.
void SidePane::markWords(QTextTable* table, int start, const std::string& text,
                         const StringList& words) {
    std::string marked = text;
    markTextWords(marked, words, false);
    const MarkSpans spans = findMarks(text, marked);
    if (spans.empty()) {
        return;
    }
    QTextCharFormat mark;
    mark.setBackground(markBackground(palette()));
    QTextCursor at(table->document());
    for (const MarkSpan& span : spans) {
        // One Latin-1 byte is one position in the document: with start 120, a span from 3 to 8
        // covers 123 to 128.
        at.setPosition(start + static_cast<int>(span.start));
        at.setPosition(start + static_cast<int>(span.end), QTextCursor::KeepAnchor);
        // Merging adds the background and leaves the rest of the format, such as a link's
        // underline, in place.
        at.mergeCharFormat(mark);
    }
}

// To be called once for a pane, since every call adds a connection and a click would then be
// followed once for each.
void SidePane::setReferenceLinks(std::function<Bible*()> versification,
                                 std::function<void(Reference)> follow) {
    versification_ = std::move(versification);
    follow_ = std::move(follow);
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        // The path of "passage:3" is "3", the index of the target; anything that is not a number
        // within the list is ignored.
        const std::size_t i = url.path().toULongLong(&ok);
        if (ok && i < linkTargets_.size() && follow_) {
            follow_(linkTargets_[i]);
        }
    });
}

// Inserts a cell's text, with the references in a commentary made into links. Other text, or a
// commentary when no versification is at hand, goes in plain. Links change the format and not the
// characters, so positions counted in the text still hold.
void SidePane::insertCellText(QTextCursor& at, const std::string& text, bool commentary,
                              bool ownChapter) {
    Bible* counts = commentary && versification_ ? versification_() : nullptr;
    if (!counts) {
        at.insertText(toQt(text));
        return;
    }
    const QTextCharFormat plain = at.charFormat();
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setFontUnderline(true);
    link.setForeground(palette().link());
    std::size_t done = 0;
    for (const FoundReference& f :
         findReferences(*counts, text, Reference{passage_.book, passage_.chapter, 0})) {
        // Beside a Bible, "ver. 5" shows verse 5 of the chapter there (its
        // "Chapter 1" is the chapter shown); as the version open, the comment
        // on the chapter is what is shown.
        if (f.first.book == passage_.book && f.first.chapter == passage_.chapter &&
            f.last.chapter == passage_.chapter && (!ownChapter || f.first.verse == 0)) {
            // The skipped reference is not lost: done stays where it was, so its words go in with
            // the next plain piece.
            continue;
        }
        // In "see John 3:16 now" the reference starts at 4 and is 9 long: "see " goes in plain,
        // "John 3:16" as a link, and done becomes 13. This counts on references that come in text
        // order and do not overlap, as f.start - done is unsigned.
        at.insertText(toQt(text.substr(done, f.start - done)), plain);
        link.setAnchorHref(QStringLiteral("passage:") + QString::number(linkTargets_.size()));
        at.insertText(toQt(text.substr(f.start, f.length)), link);
        linkTargets_.push_back(f.first);
        done = f.start + f.length;
    }
    at.insertText(toQt(text.substr(done)), plain);
}

// Fits the table and the names above it to the view's present width without touching the text.
void SidePane::applyWidths() {
    if (!table_) {
        return;
    }
    const int column = columnPixels();
    QTextTableFormat format = table_->format();
    format.setWidth(QTextLength(QTextLength::FixedLength, 2 * column));
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, column),
                                      QTextLength(QTextLength::FixedLength, column)});
    // The column widths follow from the same number as the table's width, so comparing the latter
    // is enough. Setting an equal format would lay the table out again for nothing.
    if (format.width() != table_->format().width()) {
        table_->setFormat(format);
    }
    // The names over the columns stand over their columns.
    const int side = std::max(0, (view_->viewport()->width() - 2 * column) / 2);
    // With a viewport of 1000 and columns of 400, 100 pixels are left on each side; the view's
    // frame is added because the names stand outside it.
    if (auto* top = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        top->setContentsMargins(side + view_->frameWidth(), 0, side + view_->frameWidth(), 0);
    }
}

// Scrolls the marked row to a third of the way down the view, or to the top if there is none.
void SidePane::placeMarkedRow() {
    QScrollBar* bar = view_->verticalScrollBar();
    if (markedRow_ < 0) {
        bar->setValue(0);
        placedAt_ = 0;
        return;
    }
    // The document is laid out as far as the row before its place is asked.
    view_->document()->documentLayout()->documentSize();
    // A row at 900 in a view 600 high gives 700. A row at 100 gives -100, which the bar limits to
    // 0.
    bar->setValue(static_cast<int>(cellRect(markedRow_, 0).top()) -
                  view_->viewport()->height() / 3);
    // Read back from the bar, because it may have limited the value; eventFilter() compares with
    // this to tell whether the user has scrolled.
    placedAt_ = bar->value();
}

// The text of a cell as shown, with the document's paragraph separators turned back into line
// feeds. A place outside the table gives an empty string.
std::string SidePane::cellText(int row, int column) const {
    if (!table_ || row < 0 || row >= table_->rows() || column < 0 || column > 1) {
        return {};
    }
    const QTextTableCell cell = table_->cellAt(row, column);
    QTextCursor at = cell.firstCursorPosition();
    at.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    QString text = at.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return fromQt(text);
}

// The rectangle of the caret at the start of the cell, not of the whole cell. The view gives it
// relative to what is visible, so the scroll values are added: 50 from the top in a view scrolled
// by 700 is 750 in the document.
QRectF SidePane::cellRect(int row, int column) const {
    if (!table_ || row < 0 || row >= table_->rows() || column < 0 || column > 1) {
        return {};
    }
    const QRect at = view_->cursorRect(table_->cellAt(row, column).firstCursorPosition());
    return QRectF(
        at.translated(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value()));
}
