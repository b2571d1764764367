// The reader as a person uses it: the reference row keeps what was typed, the
// window shrinks and restores sanely, the chosen verse stands with text after
// it, the pane's menu offers only what works, its zoom is kept between runs and goes
// for the dictionary's definition too, and the keyboard focus can be seen.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/dictionary_dialog.h"
#include "reader/main_window_ids.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "winbits/window_helpers.h"

namespace {

// Gives each test one settings directory that its sessions share, so a second ReaderSession in the
// same test starts with what the first one kept. GoogleTest makes a new fixture object for each
// test, so nothing carries over from one test to the next.
class ReadingComfort : public SmallDataTest {
  protected:
    void SetUp() override {
        // The path must be set here as well as in ReaderSession, because a test may write settings
        // itself before it starts its first session.
        SmallDataTest::SetUp();
        // The zoom is kept in the user's settings: here in a scratch directory.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.path()));
    }
    TempDir settings_;
};
using ReadingComfortOnRealText = OnRealText<ReadingComfort>;

// Moves the keyboard focus as a click or a Tab would, and lets the window react.
void focus(QWidget* widget, Qt::FocusReason reason = Qt::MouseFocusReason) {
    // The reason is passed on to the widget's focus handler, which can treat a click and a Tab
    // differently; the tests below use both.
    widget->setFocus(reason);
    processEvents();
}

TEST_F(ReadingComfortOnRealText, AVerseTypedSurvivesTheChapterBoxLosingTheFocus) {
    ReaderSession s(dir_, {}, settings_.path());
    MessageRecorder messages;
    s.chooseBook("Psalms");
    s.typeInto(mw::ChapterBox, "23");
    s.typeInto(mw::VerseBox, "4");
    // Into the chapter box and out again, by mouse and by Tab, without typing.
    MainWindow& w = s.window();
    // The chapter stays 23 throughout. If merely leaving the box counted as a new chapter, the
    // verse box would be refilled and fall back to "Vse".
    focus(w.comboBox(mw::ChapterBox));
    focus(w.comboBox(mw::VerseBox));
    focus(w.comboBox(mw::ChapterBox), Qt::TabFocusReason);
    QTest::keyClick(w.comboBox(mw::ChapterBox), Qt::Key_Tab);
    processEvents();
    EXPECT_EQ(s.comboText(mw::VerseBox), "4");
    s.click(IdOk);
    // The text after << is evaluated only when the check fails, so last() is not called on an
    // empty recorder.
    EXPECT_TRUE(messages.empty()) << messages.last().text;
    EXPECT_EQ(s.labelText(mw::StatusText), "Psalms 23");
    // rfind with position 0 looks only at the start, so this checks that the selection begins with
    // these words. The verse number is part of the pane's text.
    EXPECT_EQ(s.selectedText().rfind("4 Yea, though I walk", 0), 0u) << s.selectedText();
}

TEST_F(ReadingComfortOnRealText, TypingAnotherChapterStillRefillsTheVerseBox) {
    ReaderSession s(dir_, {}, settings_.path());
    s.chooseBook("Psalms");
    s.typeInto(mw::ChapterBox, "23");
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 7u);  // "Vse" and six verses
    s.typeInto(mw::ChapterBox, "117");
    // Psalm 117 has two verses, and the placeholder "Vse" is the third entry.
    EXPECT_EQ(s.comboItems(mw::VerseBox).size(), 3u);
    // A real change of chapter drops the verse, the opposite of the test above.
    EXPECT_EQ(s.comboText(mw::VerseBox), "Vse");
}

TEST_F(ReadingComfortOnRealText, APlaceholderIsSelectedSoTypingReplacesIt) {
    ReaderSession s(dir_, {}, settings_.path());
    s.chooseBook("Psalms");
    MainWindow& w = s.window();
    for (int id : {mw::ChapterBox, mw::VerseBox}) {
        QLineEdit* edit = w.comboBox(id)->lineEdit();
        // The focus goes to another box first, so that the click is what brings it into this one.
        focus(w.comboBox(mw::BookBox));
        // A click at the end of the box's text gives it the focus.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
        processEvents();
        EXPECT_EQ(fromQt(edit->selectedText()), id == mw::ChapterBox ? "Chp" : "Vse");
    }
    QLineEdit* chapter = w.comboBox(mw::ChapterBox)->lineEdit();
    focus(w.comboBox(mw::BookBox));
    focus(w.comboBox(mw::ChapterBox), Qt::TabFocusReason);
    // Nothing is selected by the test itself: if the placeholder were not already selected, the
    // new digits would be added to "Chp" instead of replacing it.
    QTest::keyClicks(chapter, "119");
    EXPECT_EQ(fromQt(chapter->text()), "119");
    // A number typed before is not selected for replacing.
    focus(w.comboBox(mw::BookBox));
    // The box now holds a typed 119, so the same kind of click must only place the caret.
    QTest::mouseClick(chapter, Qt::LeftButton, {}, QPoint(chapter->width() - 3, 5));
    processEvents();
    EXPECT_EQ(fromQt(chapter->selectedText()), "");
}

TEST_F(ReadingComfort, TheWindowShrinksToAMinimumWithEveryControlWhole) {
    for (const char* res : {"/res=low", "/res=med", "/res=high"}) {
        ReaderSession s(dir_, {res}, settings_.path());
        MainWindow& w = s.window();
        // With /res=low the window starts maximized, and a size can be tried only on a normal
        // window.
        w.showNormal();
        processEvents();
        const QSize minimum = w.minimumSize();
        // The height must be able to shrink below the template, while the minimum width may equal
        // the template's.
        EXPECT_LT(minimum.height(), w.templatePixelSize().height()) << res;
        EXPECT_LE(minimum.width(), w.templatePixelSize().width()) << res;
        w.resize(minimum);
        processEvents();
        const QRect client = w.rect();
        for (int id : {mw::PreviousChapter, mw::NextChapter, mw::StatusText, mw::FoundList,
                       mw::FoundCount, mw::TextPane, IdOk, mw::SecondWord}) {
            const QWidget* c = w.control(id);
            ASSERT_NE(c, nullptr);
            // QRect::contains asks for the whole rectangle, so a control cut off by even one pixel
            // at the edge fails.
            EXPECT_TRUE(client.contains(c->geometry())) << res << " control " << id;
        }
        // The pane and the list stay usable; the buttons stay below the pane.
        EXPECT_GE(w.control(mw::TextPane)->height(), w.unitsToPixelsY(40)) << res;
        // The least sizes are given in the window's own units and converted, so they hold at each
        // of the three resolutions.
        EXPECT_GE(w.control(mw::FoundList)->width(), w.unitsToPixelsX(40)) << res;
        // These two checks catch overlaps: both controls could lie inside the window and still
        // cover the pane or the status text.
        EXPECT_GT(w.control(mw::NextChapter)->y(), w.control(mw::TextPane)->geometry().bottom());
        EXPECT_GT(w.control(mw::NextChapter)->x(), w.control(mw::StatusText)->geometry().right());
        // Smaller than that it does not go.
        w.resize(minimum - QSize(50, 50));
        processEvents();
        // Qt holds a resize to the minimum size, so the window keeps exactly that size.
        EXPECT_EQ(w.size(), minimum) << res;
    }
}

TEST_F(ReadingComfort, RestoringTheMaximizedWindowGivesTheTemplateSizeCentred) {
    ReaderSession s(dir_, {"/res=low"}, settings_.path());
    MainWindow& w = s.window();
    ASSERT_TRUE(w.isMaximized());
    w.showNormal();
    // Two calls, because leaving the maximized state sets off events that may post further ones.
    processEvents();
    processEvents();
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.size(), w.templatePixelSize());
    const QSize screen = w.screen()->geometry().size();
    // The frame is what is centred, title bar included, so the position is worked out from the
    // frame's size and not from the client area's.
    EXPECT_EQ(w.frameGeometry().topLeft(), centeredPosition(screen, w.frameGeometry().size()));
    // A negative top would put the title bar above the screen, where the user could not drag the
    // window.
    EXPECT_GE(w.frameGeometry().top(), 0);
}

// The window as the user left it comes back at the next start: its size and
// place, and maximized or not; restored from maximized it takes the size the
// user had.
class WindowPlaceKept : public ReadingComfort, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowPlaceKept, AtTheNextStart) {
    const bool maximized = GetParam();
    QRect chosen;
    {
        // The inner scope ends the first session before the second one starts, as two separate
        // runs of the program would.
        ReaderSession s(dir_, {"/res=low"}, settings_.path());
        MainWindow& w = s.window();
        w.showNormal();
        processEvents();
        processEvents();
        const QRect free = w.screen()->availableGeometry();
        // The size is the minimum plus 37 by 23 and the place is 40 by 30 from the free area's
        // corner, so a window that merely falls back to its minimum size or to the corner does not
        // pass.
        chosen = QRect(free.topLeft() + QPoint(40, 30), w.minimumSize() + QSize(37, 23));
        w.setGeometry(chosen);
        processEvents();
        // Makes sure the window really took the geometry; otherwise the comparison after the
        // restart would say nothing about what was kept.
        ASSERT_EQ(w.geometry(), chosen);
        if (maximized) {
            // While maximized the window's own geometry is no longer the chosen one, so the normal
            // geometry has to be kept apart from the maximized state.
            w.showMaximized();
            processEvents();
            ASSERT_TRUE(w.isMaximized());
        }
        // Closed as a user would close it, before the session object destroys the application.
        w.close();
        processEvents();
    }
    ReaderSession s(dir_, {"/res=low"}, settings_.path());
    MainWindow& w = s.window();
    EXPECT_EQ(w.isMaximized(), maximized);
    if (maximized) {
        w.showNormal();
        processEvents();
        processEvents();
    }
    // In both cases the normal geometry is compared; for the maximized case it shows only after
    // showNormal above.
    EXPECT_EQ(w.geometry(), chosen);
}

INSTANTIATE_TEST_SUITE_P(States, WindowPlaceKept, ::testing::Values(false, true),
                         [](const auto& caseInfo) {
                             // The names appear in the test's full name in place of the index 0 or
                             // 1.
                             return caseInfo.param ? "Maximized" : "Normal";
                         });

// A place kept for a screen that is no longer there, or larger than this
// one, is brought whole onto the screen there is.
TEST_F(ReadingComfort, AWindowPlaceOffTheScreenComesBackOnIt) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The three places lie beyond the bottom right corner, above and left of the screen, and on
    // the screen but three times its size each way.
    for (const QRect& kept :
         {QRect(free.right() + 500, free.bottom() + 400, 700, 500), QRect(-3000, -2000, 700, 500),
          QRect(free.left() + 10, free.top() + 10, free.width() * 3, free.height() * 3)}) {
        {
            // The settings object is destroyed at the end of this block, which writes the values
            // out before the session reads them. Organisation, application and key names must
            // match the reader's own.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, "versalume", "velumi");
            settings.setValue("window/normal", kept);
            settings.setValue("window/maximized", false);
        }
        ReaderSession s(dir_, {"/res=low"}, settings_.path());
        MainWindow& w = s.window();
        EXPECT_FALSE(w.isMaximized());
        // The frame is tested, not the client area, so the title bar and borders must be on the
        // screen too.
        EXPECT_TRUE(free.contains(w.frameGeometry()))
            << kept.x() << "," << kept.y() << " " << kept.width() << "x" << kept.height() << " at "
            << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
            << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " in "
            << free.width() << "x" << free.height();
        // The third place is wider than the screen and cannot keep its size. The other two are 700
        // by 500, raised to the minimum size in either direction where that is larger.
        if (kept.width() < free.width()) {
            EXPECT_EQ(w.size(), kept.size().expandedTo(w.minimumSize()));  // its size kept
        }
        w.close();
        processEvents();
    }
}

TEST_F(ReadingComfortOnRealText, RestoringTheWindowKeepsTheChosenVerseInView) {
    ReaderSession s(dir_, {"/res=low"}, settings_.path());
    MainWindow& w = s.window();
    s.goTo("Psalms", 119, 105);
    w.showNormal();
    processEvents();
    processEvents();
    // The window must have become clearly smaller, or the pane would not need to scroll to keep
    // the verse in view.
    ASSERT_LT(w.height(), w.screen()->geometry().height() * 2 / 3);
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    QTextCursor start = pane->textCursor();
    // setPosition without KeepAnchor drops the selection, which leaves a bare caret at the verse's
    // first character. This changes only the copy of the cursor and not the pane.
    start.setPosition(start.selectionStart());
    const int top = pane->cursorRect(start).top();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, pane->viewport()->height() / 2);
}

// The most characters on one line of the verses in view.
int longestLineInView(QPlainTextEdit* pane) {
    // Starts at the block in the pane's top left corner and looks at no more than 30 blocks. A
    // wrapped verse has several layout lines and each is measured by itself, so the result is the
    // width of the text column in characters.
    int longest = 0;
    QTextBlock block = pane->cursorForPosition(QPoint(0, 0)).block();
    for (int n = 0; block.isValid() && n < 30; block = block.next(), ++n) {
        const QTextLayout* layout = block.layout();
        // A block not yet laid out has no lines and adds nothing.
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            longest = std::max(longest, layout->lineAt(i).textLength());
        }
    }
    return longest;
}

TEST_F(ReadingComfortOnRealText, AWidePaneKeepsTheChapterToAReadableMeasure) {
    ReaderSession s(dir_, {"/res=low"}, settings_.path());
    MainWindow& w = s.window();
    s.goTo("Psalms", 119, 105);
    w.showNormal();
    processEvents();
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    // The same limits of 60 to 84 characters hold at both zooms, so the column has to grow with
    // the font instead of keeping a fixed width in pixels.
    for (int steps : {0, 3}) {
        w.sendCommand(mw::CmdZoomReset);
        for (int i = 0; i < steps; ++i) {
            w.sendCommand(mw::CmdZoomIn);
        }
        w.resize(1920, 1000);  // a maximized window on a 1920-pixel screen
        processEvents();
        const int longest = longestLineInView(pane);
        EXPECT_GE(longest, 60) << "zoom " << steps;
        EXPECT_LE(longest, 84) << "zoom " << steps;
        // The rest of the width is margin on both sides.
        EXPECT_GT(pane->width(), 2 * pane->viewport()->width()) << "zoom " << steps;
        // The scroll bar takes its width from one side only, so the centre may be off by up to
        // that much.
        EXPECT_NEAR(pane->viewport()->geometry().center().x(), pane->contentsRect().center().x(),
                    pane->verticalScrollBar()->width());
        // The chosen verse is in view.
        QTextCursor start = pane->textCursor();
        start.setPosition(start.selectionStart());
        EXPECT_GE(pane->cursorRect(start).top(), 0);
        EXPECT_LT(pane->cursorRect(start).bottom(), pane->viewport()->height());
    }
    // A pane narrower than the measure uses its whole width.
    for (int i = 0; i < 8; ++i) {
        // Zoom is still three steps in from the last round. The larger font widens the measure
        // while the window shrinks, so the pane ends up narrower than the measure.
        w.sendCommand(mw::CmdZoomIn);
    }
    w.resize(w.minimumSize());
    processEvents();
    // No margin is left then; only the scroll bar may take width from the text.
    EXPECT_GE(pane->viewport()->width(),
              pane->contentsRect().width() - pane->verticalScrollBar()->width());
    w.sendCommand(mw::CmdZoomReset);
}

TEST_F(ReadingComfortOnRealText, TheChosenVerseStandsAThirdOfTheWayDownWithTextAfterIt) {
    ReaderSession s(dir_, {}, settings_.path());
    s.goTo("Psalms", 119, 100);
    QPlainTextEdit* pane = s.window().textPane(mw::TextPane);
    QTextCursor start = pane->textCursor();
    // Two copies of the cursor mark the two ends of the selected verse, since cursorRect describes
    // only the caret's position.
    start.setPosition(start.selectionStart());
    QTextCursor end = pane->textCursor();
    end.setPosition(end.selectionEnd());
    const int height = pane->viewport()->height();
    const int top = pane->cursorRect(start).top();
    // A range around a third allows for line heights and fonts: in a viewport 600 pixels high the
    // verse must start between 100 and 300.
    EXPECT_GT(top, height / 6);
    EXPECT_LT(top, height / 2);
    // Several lines of the verses after it are in view.
    EXPECT_LT(pane->cursorRect(end).bottom() + 3 * pane->fontMetrics().lineSpacing(), height);
}

TEST_F(ReadingComfort, ThePanesMenuOffersCopyFirstAndNoSelectAll) {
    ReaderSession s(dir_, {}, settings_.path());
    // Going to a verse selects it, which is what makes Copy available below.
    s.goTo("Genesis", 1, 3);
    QMenu* menu = s.window().paneContextMenu();
    ASSERT_FALSE(menu->actions().empty());
    for (QAction* a : menu->actions()) {
        EXPECT_EQ(a->text().indexOf(QStringLiteral("Select")), -1) << fromQt(a->text());
    }
    QAction* copy = menu->actions().front();
    EXPECT_EQ(fromQt(copy->text()), "&Copy");
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(copy->isEnabled());
    // Runs the action itself, so the check of the clipboard covers what the menu entry does and
    // not only its label.
    copy->trigger();
    EXPECT_EQ(fromQt(QGuiApplication::clipboard()->text()).rfind("3 And God said", 0), 0u);
    // The test owns the menu it was given and has to delete it.
    delete menu;
}

TEST_F(ReadingComfort, ZoomChangesThePaneOnlyAndIsKeptForTheNextRun) {
    double normal = 0;
    int fieldSize = 0;
    {
        ReaderSession s(dir_, {}, settings_.path());
        MainWindow& w = s.window();
        normal = w.textPane(mw::TextPane)->font().pointSizeF();
        fieldSize = w.lineEdit(mw::PhraseField)->font().pointSize();
        w.sendCommand(mw::CmdZoomIn);
        w.sendCommand(mw::CmdZoomIn);
        EXPECT_EQ(w.zoom(), 2);
        // Two steps must enlarge the font by more than a fifth: from 10 points to above 12.
        EXPECT_GT(w.textPane(mw::TextPane)->font().pointSizeF(), normal * 1.2);
        EXPECT_EQ(w.lineEdit(mw::PhraseField)->font().pointSize(), fieldSize);
    }
    {
        ReaderSession s(dir_, {}, settings_.path());
        MainWindow& w = s.window();
        // The zoom comes from the settings of the first session; this one has had no zoom command
        // yet.
        EXPECT_EQ(w.zoom(), 2);
        EXPECT_GT(w.textPane(mw::TextPane)->font().pointSizeF(), normal * 1.2);
        w.sendCommand(mw::CmdZoomReset);
        EXPECT_DOUBLE_EQ(w.textPane(mw::TextPane)->font().pointSizeF(), normal);
        // Twenty steps are meant to run past the lower limit. The command must then be disabled,
        // with the font still above half its normal size.
        for (int i = 0; i < 20; ++i) {
            w.sendCommand(mw::CmdZoomOut);
        }
        EXPECT_FALSE(w.isMenuItemEnabled(mw::CmdZoomOut));
        EXPECT_GT(w.textPane(mw::TextPane)->font().pointSizeF(), normal / 2);
    }
}

TEST_F(ReadingComfort, ZoomKeysAreTheUsualOnes) {
    ReaderSession s(dir_, {}, settings_.path());
    MainWindow& w = s.window();
    focus(w.lineEdit(mw::PhraseField));
    // The keys go to the phrase field, so the shortcuts must work while a text field has the focus
    // and not only in the pane.
    QTest::keyClick(w.lineEdit(mw::PhraseField), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(w.zoom(), 1);
    QTest::keyClick(w.lineEdit(mw::PhraseField), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(w.lineEdit(mw::PhraseField), Qt::Key_Minus, Qt::ControlModifier);
    // Two steps out from 1 pass through 0 to -1, so the zoom also goes below normal.
    EXPECT_EQ(w.zoom(), -1);
    QTest::keyClick(w.lineEdit(mw::PhraseField), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(w.zoom(), 0);
}

TEST_F(ReadingComfort, TheDictionarysDefinitionReadsAtThePanesZoom) {
    ReaderSession s(dir_, {}, settings_.path());
    MainWindow& w = s.window();
    // Nothing selected: the dictionary opens without a word to look up.
    QPlainTextEdit* pane = w.textPane(mw::TextPane);
    QTextCursor caret = pane->textCursor();
    caret.clearSelection();
    // textCursor returns a copy, so the cleared cursor has to be set back into the pane.
    pane->setTextCursor(caret);
    const double normal = w.textPane(mw::TextPane)->font().pointSizeF();
    for (int command : {mw::CmdZoomIn, mw::CmdZoomOut}) {
        // Each direction starts from normal; without the reset the three steps out would only undo
        // the three steps in.
        w.sendCommand(mw::CmdZoomReset);
        for (int i = 0; i < 3; ++i) {
            w.sendCommand(command);
        }
        const double zoomed = w.textPane(mw::TextPane)->font().pointSizeF();
        // If the font had not changed, the comparison inside the dialog would hold even for a
        // definition that ignores the zoom.
        ASSERT_NE(zoomed, normal) << command;
        runModalCommand(w, mw::CmdDictionary, [&](Dialog& d) {
            EXPECT_DOUBLE_EQ(d.control(dd::Definition)->font().pointSizeF(), zoomed) << command;
            // The word field keeps the font of the main window's fields: the zoom is for reading
            // text only.
            EXPECT_EQ(d.control(dd::Word)->font(), w.lineEdit(mw::PhraseField)->font());
        });
    }
}

// Whether the pixel in the middle of a control's left edge has the highlight
// colour, as the focus frame draws it.
bool leftEdgeIsHighlighted(QWidget* control) {
    // grab draws the widget into an image, so the check does not depend on what else is on the
    // screen. Column 0 at half the height is the pixel looked at.
    const QImage image = control->grab().toImage();
    // The Active group is named outright, so the colour asked for does not change with the
    // window's state.
    return image.pixelColor(0, image.height() / 2) ==
           control->palette().color(QPalette::Active, QPalette::Highlight);
}

TEST_F(ReadingComfort, TheKeyboardFocusIsMarkedOnTheButtonTheListAndThePane) {
    ReaderSession s(dir_, {}, settings_.path());
    MainWindow& w = s.window();
    // The word occurs in the small texts, so the search fills the found list; a disabled list
    // could not take the focus.
    typeText(w, mw::FirstWord, "light");
    s.click(IdOk);
    ASSERT_TRUE(s.isEnabled(mw::FoundList));
    for (int id : {IdOk, mw::FoundList, mw::TextPane}) {
        QWidget* control = w.control(id);
        // The focus starts in the phrase field each time, which gives a picture of the control
        // without it for comparison.
        focus(w.lineEdit(mw::PhraseField), Qt::TabFocusReason);
        const QImage without = control->grab().toImage();
        const bool edgeWithout = leftEdgeIsHighlighted(control);
        // Tab is given as the reason because a style may mark the focus only when it comes from
        // the keyboard.
        focus(control, Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << id;
        EXPECT_NE(control->grab().toImage(), without) << id;
        // For the OK button any change in its picture is enough; the edge pixel is checked only
        // for the list and the pane.
        if (id != IdOk) {
            // The style marks the button itself; the frame marks the others.
            EXPECT_FALSE(edgeWithout) << id;
            EXPECT_TRUE(leftEdgeIsHighlighted(control)) << id;
        }
    }
}

}  // namespace
