/*
 * Builds small data sets in temporary directories, starts the reader on a data directory and
 * drives it through its own widgets. The data functions return plain version records, which
 * FixtureDataSet writes to disk; a ReaderSession takes only the path of such a directory. The
 * input helpers go through combo box signals, mouse clicks and key presses, then run the event
 * queue, so a read helper called next sees the result. Both classes set the VELUMI environment
 * variable for the whole process: a session replaces the data set's value with its own directory
 * and removes the variable when it ends.
 */
#include "tests/reader/reader_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "common/program_path.h"
#include "platform/text_form.h"
#include "platform/text_pane.h"
#include "reader/main_window_ids.h"

datawriter::Version smallBible(const std::string& name, const std::string& displayName) {
    // A chapter holds book number, chapter number, verses and a free text, empty here. A verse's
    // number is its place in the list counted from 1, so the third string of the first entry is
    // Genesis 1:3. Tests rely on this wording and order.
    return datawriter::Version{
        name,
        displayName,
        datawriter::standardBookNames(),
        {
            {1,
             1,
             {"In the beginning God created the heaven and the earth.",
              "And the earth was without form, and void.",
              "And God said, Let there be light: and there was light.",
              "And God saw the light, that it was good.", "And the evening and the morning."},
             ""},
            {1,
             2,
             {"Thus the heavens and the earth were finished.", "And on the seventh day.",
              "And God blessed the seventh day."},
             ""},
            {1,
             3,
             {"Now the serpent was more subtil.", "And the woman said unto the serpent."},
             ""},
            {2, 1, {"Now these are the names.", "Reuben, Simeon, Levi, and Judah."}, ""},
            {2, 2, {"And there went a man of the house of Levi.", "And the woman conceived."}, ""},
        },
        false};
}

datawriter::Version newTestamentOnly(const std::string& name, const std::string& displayName) {
    // The full list of book names is kept although only book 40 has chapters, so Matthew keeps its
    // usual number.
    return datawriter::Version{
        name,
        displayName,
        datawriter::standardBookNames(),
        {{40, 1, {"The book of the generation of Jesus Christ.", "Abraham."}, ""},
         {40, 2, {"Now when Jesus was born in Bethlehem.", "Saying."}, ""}},
        false};
}

datawriter::Version smallCommentary(const std::string& name, const std::string& displayName) {
    // The last member is true here and false in the two functions above: the chapters then carry
    // one free text each and no verses.
    datawriter::Version v{name, displayName, datawriter::standardBookNames(), {}, true};
    datawriter::Chapter one{1, 1, {}, "The first verse of the Bible gives a satisfying account."};
    datawriter::Chapter two{1, 2, {}, "The sabbath was made for man."};
    v.chapters = {one, two};
    return v;
}

FixtureDataSet::FixtureDataSet(const std::vector<datawriter::Version>& versions) {
    std::string error;
    for (const datawriter::Version& v : versions) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // write is reported and the remaining versions are still written.
        EXPECT_TRUE(datawriter::writeVersion(dir(), v, nullptr, &error)) << error;
    }
    EXPECT_TRUE(datawriter::writeTopics(dir(), {}, nullptr, &error)) << error;
    // The user's topics go beside the data set, never to the user's home.
    setenv("VELUMI", dir().c_str(), 1);
}

// The base class runs first, so the directory and the versions exist before the topics and the
// dictionary are written into it.
SmallFiveVersions::SmallFiveVersions()
    : FixtureDataSet({smallBible("kjv", "Authorized Version"),
                      smallBible("darby", "1890 Darby Translation"),
                      smallBible("youngs", "Young's Literal Translation"),
                      newTestamentOnly("weymouth", "Weymouth New Testament"),
                      smallCommentary("mhenry", "Matthew Henry's Concise Commentary")}) {
    std::string error;
    // The base class has already written an empty topic list; this call gives the same directory
    // its topics. A reference is book, chapter, verse: {2, 1, 1} is Exodus 1:1.
    EXPECT_TRUE(datawriter::writeTopics(
        dir(), {{"Creation", {{1, 1, 1}, {1, 1, 3}}}, {"Names", {{2, 1, 1}}}}, nullptr, &error))
        << error;
    EXPECT_TRUE(datawriter::writeDictionary(
        dir(),
        {{"Abraham", "Father of a multitude; the son of Terah."},
         {"Abram", "Exalted father; the name of Abraham before it was changed."},
         {"Light", "The first thing God made."}},
        nullptr, &error))
        << error;
}

std::string realDataDir() {
    const char* env = std::getenv("VELUMI_DATA_DIR");
    // The environment variable wins when it is set and not empty; otherwise the macro of the same
    // name gives the directory.
    const std::string dir = env && *env ? env : VELUMI_DATA_DIR;
    return std::filesystem::exists(dir + "/kjv.ref") ? dir : "";
}

void processEvents() {
    // Handling one event may post another, so the queue is run three times. The count is fixed,
    // and a longer chain of events needs a second call.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

ReaderSession::ReaderSession(const std::string& dir, std::vector<std::string> args,
                             const std::string& settingsDir) {
    // The environment, the settings path and the program path are all set before the application
    // is constructed, so that it finds them from its first step.
    setenv("VELUMI", topics_.path().c_str(), 1);
    // QSettings::setPath affects only settings objects made afterwards, and it stays in force for
    // the process after the session ends.
    QSettings::setPath(
        QSettings::IniFormat, QSettings::UserScope,
        QString::fromStdString(settingsDir.empty() ? settings_.path() : settingsDir));
    setProgramPath(dir + "/velumi");
    args.insert(args.begin(), dir + "/velumi");
    app_ = std::make_unique<ReaderApp>(std::move(args), nullptr);
    app_->initInstance();
    QApplication::setActiveWindow(&window());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
    processEvents();
}

ReaderSession::~ReaderSession() {
    // The application goes first, while the variable is still set and both temporary directories
    // still exist.
    app_.reset();
    unsetenv("VELUMI");
}

void ReaderSession::chooseEntry(int boxId, const std::string& text) {
    QComboBox* box = window().comboBox(boxId);
    ASSERT_NE(box, nullptr);
    const int index = box->findText(toQt(text));
    // A missing entry gives -1. The assertion leaves only this function, so the calling test runs
    // on with the failure recorded.
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the user.
    emit box->activated(index);  // what the box reports when the user picks an entry
    processEvents();
}

static std::string numberEntry(int n) {
    std::string text = std::to_string(n);
    // Pads to three characters as the lists do: 4 becomes two spaces and "4", 119 stays as it is.
    // The size is unsigned, so the test keeps 3 - size from wrapping round for longer numbers.
    return std::string(text.size() < 3 ? 3 - text.size() : 0, ' ') + text;
}

void ReaderSession::chooseBook(const std::string& name) {
    chooseEntry(mw::BookBox, name);
}

void ReaderSession::chooseChapter(int chapter) {
    chooseEntry(mw::ChapterBox, numberEntry(chapter));
}

void ReaderSession::chooseVerse(int verse) {
    chooseEntry(mw::VerseBox, numberEntry(verse));
}

void ReaderSession::typeIntoField(int fieldId, const std::string& text) {
    QLineEdit* field = window().lineEdit(fieldId);
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    if (text.empty()) {
        // Typing an empty string would send no key at all, so Delete removes the selected text
        // instead.
        QTest::keyClick(field, Qt::Key_Delete);
    } else {
        QTest::keyClicks(field, toQt(text));
    }
    processEvents();
}

void ReaderSession::typeInto(int boxId, const std::string& text) {
    QComboBox* box = window().comboBox(boxId);
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    processEvents();
    // Selected only after the focus events have run, so that nothing done on focus can change the
    // selection before the keys arrive.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), toQt(text));
    QTest::keyClick(box, Qt::Key_Tab);
    processEvents();
}

void ReaderSession::click(int buttonId) {
    QAbstractButton* button = window().button(buttonId);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    processEvents();
}

void ReaderSession::goTo(const std::string& book, int chapter, int verse) {
    // The order matters: choosing a chapter refills the verse list, so a verse chosen earlier
    // would be lost.
    chooseBook(book);
    chooseChapter(chapter);
    chooseVerse(verse);
    click(IdOk);
}

std::string ReaderSession::paneText() {
    return fromQt(window().textPane(mw::TextPane)->toPlainText());
}

std::string ReaderSession::selectedText() {
    // QTextCursor separates paragraphs with U+2029 here, while toPlainText uses line feeds.
    return fromQt(window().textPane(mw::TextPane)->textCursor().selectedText());
}

namespace {

// The pane's text from start to end, its marked words in braces.
std::string markedPart(QPlainTextEdit* pane, int start, int end) {
    QString text = pane->toPlainText().mid(start, end - start);
    if (const auto* marked = dynamic_cast<TextPane*>(pane)) {
        QList<TextMark> marks = marked->marks();
        // Going from the last mark to the first keeps the earlier positions valid while braces are
        // inserted. With start 10 and a mark from 12 to 15, the closing brace goes in at 5 and
        // then the opening one at 2. This needs marks in ascending order that do not overlap.
        for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
            // Each end is checked by itself, so a mark that crosses the edge of the part gets only
            // the brace that lies inside it.
            if (it->end > start && it->end <= end) {
                text.insert(it->end - start, u'}');
            }
            if (it->start >= start && it->start < end) {
                text.insert(it->start - start, u'{');
            }
        }
    }
    // Line ends are line feeds.
    return fromQt(text);
}

}  // namespace

std::string ReaderSession::markedPaneText() {
    QPlainTextEdit* pane = window().textPane(mw::TextPane);
    return markedPart(pane, 0, static_cast<int>(pane->toPlainText().size()));
}

std::string ReaderSession::markedSelection() {
    QPlainTextEdit* pane = window().textPane(mw::TextPane);
    const QTextCursor cursor = pane->textCursor();
    // Without a selection both positions are equal and the result is empty.
    return markedPart(pane, cursor.selectionStart(), cursor.selectionEnd());
}

std::string ReaderSession::labelText(int id) {
    return fromQt(window().label(id)->text());
}

std::string ReaderSession::buttonText(int id) {
    return fromQt(window().button(id)->text());
}

bool ReaderSession::isEnabled(int id) {
    return window().control(id)->isEnabled();
}

std::string ReaderSession::comboText(int id) {
    return fromQt(window().comboBox(id)->currentText());
}

std::vector<std::string> ReaderSession::comboItems(int id) {
    std::vector<std::string> items;
    QComboBox* box = window().comboBox(id);
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(fromQt(box->itemText(i)));
    }
    return items;
}

QWidget* ReaderSession::focusWidget() {
    // Null when no widget of the application has the focus.
    return QApplication::focusWidget();
}
