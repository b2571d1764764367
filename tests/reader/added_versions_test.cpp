// The Version menu with versions added from SWORD Bibles: a GBF module added
// inside the test with velumi-mkdata --module, and the Reina-Valera 1909 that
// scripts/dataset adds from Debian's package.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>

#include "platform/text_form.h"
#include "reader/main_window_ids.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/tools/sword_fixture.h"

namespace {

void chooseMenuItem(MainWindow& w, int id) {
    w.menuAction(id)->trigger();
    processEvents();
}

void typeInto(ReaderSession& s, int fieldId, const QString& text) {
    QLineEdit* field = s.window().lineEdit(fieldId);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    // Inserted as typing or pasting does; QTest types ASCII only.
    field->insert(text);
    processEvents();
}

std::vector<std::string> found(ReaderSession& s) {
    std::vector<std::string> entries;
    QListWidget* list = s.window().listBox(mw::FoundList);
    for (int i = 0; i < list->count(); ++i) {
        entries.push_back(fromQt(list->item(i)->text()));
    }
    return entries;
}

// The Version menu's items as shown (a key after a tab), a separator as "-".
std::vector<std::string> versionMenu(MainWindow& w) {
    std::vector<std::string> items;
    for (QAction* popup : w.menuBar()->actions()) {
        if (popup->menu() == nullptr ||
            !popup->menu()->actions().contains(w.menuAction(mw::CmdKjv))) {
            continue;
        }
        for (QAction* a : popup->menu()->actions()) {
            std::string shown = fromQt(a->text());
            if (!a->shortcut().isEmpty()) {
                shown += "\t" + a->shortcut().toString(QKeySequence::PortableText).toStdString();
            }
            items.push_back(a->isSeparator() ? "-" : shown);
        }
    }
    return items;
}

class AddedVersion : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(testdata::addGbfTestVersion(data_.dir()), ""); }

    FixtureDataSet data_{{smallBible("kjv", "Authorized Version")}};
};

TEST_F(AddedVersion, TheVersionMenuListsItAfterTheFiveAndSwitchesToIt) {
    ReaderSession s(data_.dir());
    MainWindow& w = s.window();
    const std::vector<std::string> menu = versionMenu(w);
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_EQ(menu[4], "&Matthew Henry's Concise Commentary\tCtrl+M");
    EXPECT_EQ(menu[5], "-");
    EXPECT_EQ(menu[6], "GBF Test Bible");  // no Alt letter
    EXPECT_EQ(menu[7], "-");
    EXPECT_TRUE(w.isMenuItemEnabled(mw::CmdFirstAddedVersion));
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdKjv));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdFirstAddedVersion));

    s.goTo("Genesis", 1, 1);
    chooseMenuItem(w, mw::CmdFirstAddedVersion);
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdFirstAddedVersion));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdKjv));
    EXPECT_NE(fromQt(w.windowTitle()).find("GBF Test Bible"), std::string::npos);
    // The chapter shown is shown again from the new version: no markup in it.
    EXPECT_EQ(s.paneText(),
              "1 In the beginning God created the heaven and the earth.\n"
              "2 And the earth was without form.");

    // The search range kept from the Authorized Version's two books is widened
    // to all the books of this one.
    w.sendCommand(mw::CmdAllBooks);
    typeInto(s, mw::FirstWord, "god");
    s.click(IdOk);
    EXPECT_EQ(found(s), (std::vector<std::string>{"Genesis 1:1", "John 3:16"}));
    s.goTo("John", 3, 16);
    EXPECT_EQ(s.paneText().substr(s.paneText().rfind('\n') + 1),
              "16 For {God} so loved the world.");

    MessageRecorder messages;
    chooseMenuItem(w, mw::CmdKjv);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "Authorized Version does not have John 3");
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdKjv));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdFirstAddedVersion));
}

TEST_F(AddedVersion, OpensAtStartWhenNamed) {
    ReaderSession s(data_.dir(), {"/bible=gbftest"});
    EXPECT_EQ(s.app().versionName(), "gbftest");
    EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdFirstAddedVersion));
    EXPECT_FALSE(s.window().isMenuItemChecked(mw::CmdKjv));
}

TEST_F(AddedVersion, IsNamedAtStartInAnyLetterCase) {
    ReaderSession s(data_.dir(), {"/bible=GbfTest"});
    EXPECT_EQ(s.app().versionName(), "gbftest");
    EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdFirstAddedVersion));
}

TEST(AddedVersionMenu, WithoutAddedVersionsTheMenuIsAsItWas) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    const std::vector<std::string> menu = versionMenu(s.window());
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(menu[5].substr(0, 14), "Easton's 1897 ");
    EXPECT_EQ(s.window().menuAction(mw::CmdFirstAddedVersion), nullptr);
}

// The Spanish Bible that scripts/dataset adds from Debian's sword-text-sparv.
class SpanishBible : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_REAL_DATA(std::filesystem::exists(dir_ + "/sparv.ref"), "sparv in " + dir_);
    }
    const std::string dir_ = VELUMI_ADDED_DATA_DIR;
};

TEST_F(SpanishBible, AnAccentedWordTypedInEitherCaseFindsItsVerses) {
    ReaderSession s(dir_, {"/bible=sparv"});
    const std::vector<std::string> books = s.comboItems(mw::BookBox);
    ASSERT_EQ(books.size(), 67u);
    EXPECT_EQ(books[1], "G\xE9nesis");
    EXPECT_EQ(books[2], "\xC9xodo");
    EXPECT_EQ(books.back(), "Apocalipsis");

    std::vector<std::vector<std::string>> results;
    for (const QString& typed : {QString::fromUtf8("se\u00f1or"), QString::fromUtf8("SE\u00d1OR"),
                                 QString::fromUtf8("Se\u00f1or")}) {
        typeInto(s, mw::FirstWord, typed);
        s.click(IdOk);
        results.push_back(found(s));
    }
    ASSERT_GT(results[0].size(), 1000u);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    EXPECT_EQ(results[0].front(), "G\xE9nesis 15:2");
    // The verse found shows the word marked as the text writes it.
    s.goTo("G\xE9nesis", 15, 2);
    EXPECT_NE(s.paneText().find("{Se\xF1or}"), std::string::npos) << s.paneText();
}

}  // namespace
