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

#include <QProgressBar>
#include <QPushButton>

#include "common/program_path.h"
#include "platform/text_form.h"
#include "reader/dialogs/add_translation_dialog.h"
#include "reader/main_window_ids.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/tools/sword_fixture.h"

namespace {

// The id must belong to an item present in the menu: menuAction gives a null pointer for an added
// version that is not there. Events are processed before returning so that callers can check the
// window at once.
void chooseMenuItem(MainWindow& w, int id) {
    w.menuAction(id)->trigger();
    processEvents();
}

// Selecting everything first makes the insert replace what the field held, so a second search in
// the same session does not add to the first word.
void typeInto(ReaderSession& s, int fieldId, const QString& text) {
    QLineEdit* field = s.window().lineEdit(fieldId);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    // Inserted as typing or pasting does; QTest types ASCII only.
    field->insert(text);
    processEvents();
}

// The entries come in list order and as Latin-1, so expected texts write accented letters as
// single bytes, such as "G\xE9nesis".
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
    // The menu is recognised by holding the Authorized Version's action, not by its title or its
    // place in the menu bar.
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
    // The data set with the Authorized Version is a member and so exists before SetUp runs; the
    // GBF version is then added to the same directory. The call returns an error text, empty on
    // success. Tests open their ReaderSession after this, with both versions in place.
    void SetUp() override { ASSERT_EQ(testdata::addGbfTestVersion(data_.dir()), ""); }

    FixtureDataSet data_{{smallBible("kjv", "Authorized Version")}};
};

// Follows one session through the menu, a switch, a search in the added version and a switch back
// to a version that lacks the chapter shown. Each part relies on the place left by the one before.
TEST_F(AddedVersion, TheVersionMenuListsItAfterTheFiveAndSwitchesToIt) {
    ReaderSession s(data_.dir());
    MainWindow& w = s.window();
    const std::vector<std::string> menu = versionMenu(w);
    // The 8 items of the plain menu, the added version and the separators before and after it.
    ASSERT_EQ(menu.size(), 11u);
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
    // Typed in lower case, it still finds "God" in both verses, one of them in a book the
    // Authorized Version of this data set does not have.
    typeInto(s, mw::FirstWord, "god");
    s.click(IdOk);
    EXPECT_EQ(found(s), (std::vector<std::string>{"Genesis 1:1", "John 3:16"}));
    s.goTo("John", 3, 16);
    // Takes the last line of the pane, where the verse stands. Braces show the marked word.
    // Without a line feed rfind gives npos, and npos + 1 is 0, so the whole text would be
    // compared.
    EXPECT_EQ(s.markedPaneText().substr(s.markedPaneText().rfind('\n') + 1),
              "16 For {God} so loved the world.");

    // Created just before the switch, so the single message counted below belongs to it.
    MessageRecorder messages;
    chooseMenuItem(w, mw::CmdKjv);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().text, "Authorized Version does not have John 3: it has only the books Genesis to Exodus");
    // The switch takes place although John 3 cannot be shown; the message tells of the chapter and
    // does not undo the choice of version.
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdKjv));
    EXPECT_FALSE(w.isMenuItemChecked(mw::CmdFirstAddedVersion));
}

TEST_F(AddedVersion, OpensAtStartWhenNamed) {
    ReaderSession s(data_.dir(), {"/bible=gbftest"});
    EXPECT_EQ(s.app().versionName(), "gbftest");
    EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdFirstAddedVersion));
    EXPECT_FALSE(s.window().isMenuItemChecked(mw::CmdKjv));
}

// The name reported is the one the files have, in lower case, and not the spelling of the command
// line.
TEST_F(AddedVersion, IsNamedAtStartInAnyLetterCase) {
    ReaderSession s(data_.dir(), {"/bible=GbfTest"});
    EXPECT_EQ(s.app().versionName(), "gbftest");
    EXPECT_TRUE(s.window().isMenuItemChecked(mw::CmdFirstAddedVersion));
}

TEST(AddedVersionMenu, WithoutAddedVersionsTheMenuIsAsItWas) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    const std::vector<std::string> menu = versionMenu(s.window());
    // Five versions, then Easton's at index 5 and the command for adding a translation last. No
    // separator follows the five while there is nothing added.
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[5].substr(0, 14), "Easton's 1897 ");
    EXPECT_EQ(menu[7], "Add a &Translation...");
    EXPECT_EQ(s.window().menuAction(mw::CmdFirstAddedVersion), nullptr);
}

// Version > Add a Translation: the dialog runs the real velumi-mkdata on a
// SWORD tree made in the test (SWORD_PATH), beside the system's modules.
class AddTranslation : public ::testing::Test {
  protected:
    // The module has to be built and SWORD_PATH set before a test constructs its dialog, because
    // the dialog is already busy listing modules when the tests first wait for it.
    void SetUp() override {
        ASSERT_EQ(testdata::buildSwordModule(tree_.path(), testdata::GbfTestModule), "");
        setenv("SWORD_PATH", tree_.path().c_str(), 1);
        user_ = xdg_.file("versalume");
    }
    // The variable belongs to the whole test process, so leaving it set would point later tests at
    // a tree that is gone.
    void TearDown() override { unsetenv("SWORD_PATH"); }

    // QTest::qWait keeps the event loop running, without which the dialog could not hear from the
    // program it started. The wait ends after 6000 turns of 10 ms, about a minute, and reports
    // nothing itself; a dialog still busy then shows in the checks that follow.
    static void waitWhileBusy(AddTranslationDialog& d) {
        for (int i = 0; i < 6000 && d.busy(); ++i) {
            QTest::qWait(10);
        }
        processEvents();
    }
    // What the user's directory holds, scratch directories included.
    std::vector<std::string> userFiles() const {
        std::vector<std::string> names;
        // A directory that does not exist counts as empty. The test of cancelled and failed builds
        // therefore accepts both a directory never made and one left with nothing in it.
        if (std::filesystem::exists(user_)) {
            for (const auto& e : std::filesystem::directory_iterator(user_)) {
                names.push_back(e.path().filename().string());
            }
        }
        // directory_iterator gives entries in no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Two separate directories, so the files of the source module do not turn up in userFiles().
    TempDir tree_, xdg_;
    std::string user_;
};

// Takes the dialog through a full build: wait for the list, choose a module, change the name
// offered, add, and wait again. The waits are needed because both the listing and the build run
// while the event loop turns.
TEST_F(AddTranslation, ListsTheSwordBiblesAndBuildsTheOneChosenIntoTheUsersDirectory) {
    AddTranslationDialog d(nullptr, VELUMI_MKDATA_PROGRAM, user_, {"kjv", "gbftest"});
    waitWhileBusy(d);
    const std::vector<std::string> listed = d.listedModules();
    // Looks for the module among the others, since the system's own modules may be listed too and
    // their number is not known here.
    ASSERT_NE(std::find(listed.begin(), listed.end(), "GbfTest"), listed.end()) << d.statusText();
    ASSERT_TRUE(d.selectModule("GbfTest"));
    // Its own name is taken: the next free one is offered.
    EXPECT_EQ(fromQt(d.baseNameField()->text()), "gbftest2");
    d.baseNameField()->setText("gbf");
    ASSERT_TRUE(d.addButton()->isEnabled());
    d.addButton()->click();
    // The click starts the build and returns; the result can be read after the second wait.
    EXPECT_TRUE(d.busy());
    waitWhileBusy(d);
    EXPECT_EQ(d.result(), QDialog::Accepted) << d.statusText();
    EXPECT_EQ(d.addedVersion(), "gbf");
    EXPECT_EQ(d.progressBar()->value(), d.progressBar()->maximum());
    // The exact list also proves that no scratch directory remains beside the seven files.
    EXPECT_EQ(userFiles(), (std::vector<std::string>{"gbf.bnm", "gbf.msk", "gbf.nam", "gbf.ref",
                                                     "gbf.vnx", "gbf.wlc", "gbf.wnx"}));
}

TEST_F(AddTranslation, ACancelledOrFailedBuildLeavesNothing) {
    {
        // This dialog has a scope of its own, so it is destroyed before the directory is looked
        // at.
        AddTranslationDialog d(nullptr, VELUMI_MKDATA_PROGRAM, user_, {});
        waitWhileBusy(d);
        ASSERT_TRUE(d.selectModule("GbfTest"));
        d.addButton()->click();
        // Makes sure the build is under way, as a cancel before or after it would test something
        // else.
        ASSERT_TRUE(d.busy());
        d.cancelButton()->click();
        waitWhileBusy(d);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.addedVersion(), "");
    }
    EXPECT_EQ(userFiles(), std::vector<std::string>{});
    // Starts recording after the cancelled build, so the one message expected below comes from the
    // refused name.
    MessageRecorder messages;
    AddTranslationDialog d(nullptr, VELUMI_MKDATA_PROGRAM, user_, {});
    waitWhileBusy(d);
    ASSERT_TRUE(d.selectModule("GbfTest"));
    d.baseNameField()->setText("no way");  // not a base name: velumi-mkdata refuses it
    d.addButton()->click();
    waitWhileBusy(d);
    EXPECT_EQ(d.addedVersion(), "");
    EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);
    ASSERT_EQ(messages.messages().size(), 1u);
    // rfind with position 0 can match just at the start, which makes this a test for a prefix. The
    // reason that follows is left open and printed if the check fails.
    EXPECT_EQ(messages.last().text.rfind("The version \"no way\" was not added: ", 0), 0u)
        << messages.last().text;
    EXPECT_EQ(userFiles(), std::vector<std::string>{});
    // The dialog stays for another try.
    EXPECT_TRUE(d.addButton()->isEnabled());
}

// A free name in the second argument is taken as it is: "web". If it is taken or empty, the
// module's name is put in lower case and cut to 8 characters: "engKJV2006eb" gives "engkjv20". If
// that is taken too, a number from 2 up ends the name within the same 8 characters: "engweb20" and
// "engweb22" are taken, so "engweb23" results, while the short "kjv" becomes "kjv2". A name
// without usable characters gives "added".
TEST(AddTranslationDefaults, TheBaseNameIsTheModulesInLowerCaseAndFree) {
    const std::vector<std::string> taken{"kjv", "engweb20", "engweb22"};
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("engWEB2015eb", "web", taken), "web");
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("engKJV2006eb", "kjv", taken), "engkjv20");
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("spaRV1909eb", "", taken), "sparv190");
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("engWEB2015eb", "", taken), "engweb23");
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("KJV", "", taken), "kjv2");
    EXPECT_EQ(AddTranslationDialog::defaultBaseName("--", "", taken), "added");
}

// Writes a version into the directory of a running session and then adds its menu item, in that
// order, as the item's title comes from the new version.
TEST_F(AddedVersion, AVersionAddedWhileTheReaderRunsIsInTheMenuAtOnce) {
    ReaderSession s(data_.dir());
    MainWindow& w = s.window();
    ASSERT_EQ(w.addedVersions(), std::vector<std::string>{"gbftest"});
    // A second one, as the dialog leaves it in the program's data here.
    datawriter::Version second = smallBible("second", "Second Bible");
    std::string error;
    ASSERT_TRUE(datawriter::writeVersion(data_.dir(), second, nullptr, &error)) << error;
    ASSERT_TRUE(w.addVersionItem("second"));
    const std::vector<std::string> menu = versionMenu(w);
    // One more than with a single added version: the new item joins the group between the
    // separators already there.
    ASSERT_EQ(menu.size(), 12u);
    EXPECT_EQ(menu[6], "GBF Test Bible");
    EXPECT_EQ(menu[7], "Second Bible");
    EXPECT_EQ(menu[8], "-");
    // Added versions have consecutive ids in menu order, so the second is the first id plus 1.
    chooseMenuItem(w, mw::CmdFirstAddedVersion + 1);
    EXPECT_EQ(s.app().versionName(), "second");
    EXPECT_TRUE(w.isMenuItemChecked(mw::CmdFirstAddedVersion + 1));
}

// Here the menu starts without a group, so the first addition must bring both separators with it:
// 8 items become 11, and Easton's moves from index 5 to 8.
TEST(AddedVersionMenu, TheFirstVersionAddedWhileTheReaderRunsIsAGroupOfItsOwn) {
    FixtureDataSet data({smallBible("kjv", "Authorized Version")});
    ReaderSession s(data.dir());
    MainWindow& w = s.window();
    std::string error;
    ASSERT_TRUE(
        datawriter::writeVersion(data.dir(), smallBible("first", "First Bible"), nullptr, &error))
        << error;
    ASSERT_TRUE(w.addVersionItem("first"));
    const std::vector<std::string> menu = versionMenu(w);
    ASSERT_EQ(menu.size(), 11u);
    EXPECT_EQ(menu[5], "-");
    EXPECT_EQ(menu[6], "First Bible");
    EXPECT_EQ(menu[7], "-");
    EXPECT_EQ(menu[8].substr(0, 14), "Easton's 1897 ");
    EXPECT_TRUE(w.isMenuItemEnabled(mw::CmdFirstAddedVersion));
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
    // A placeholder at index 0 and the 66 books, which is why the first book is at index 1.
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
    // Guards the comparisons below, which three empty lists would pass as well.
    ASSERT_GT(results[0].size(), 1000u);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    EXPECT_EQ(results[0].front(), "G\xE9nesis 15:2");
    // The verse found shows the word marked as the text writes it.
    s.goTo("G\xE9nesis", 15, 2);
    EXPECT_NE(s.markedPaneText().find("{Se\xF1or}"), std::string::npos) << s.markedPaneText();
}

// Switches the version under a filled list of found verses and back again. The references and the
// selected row must stay while the book names change with the version.
TEST_F(SpanishBible, TheVersesFoundTakeTheBookNamesOfTheVersionOpen) {
    REQUIRE_REAL_DATA(std::filesystem::exists(dir_ + "/web.ref"), "web in " + dir_);
    ReaderSession s(dir_, {"/bible=sparv"});
    typeInto(s, mw::FirstWord, QString::fromUtf8("se\u00f1or"));
    s.click(IdOk);
    const std::vector<std::string> spanish = found(s);
    ASSERT_GT(spanish.size(), 1u);
    ASSERT_EQ(spanish.front(), "G\xE9nesis 15:2");
    QListWidget* list = s.window().listBox(mw::FoundList);
    // Row 1 and not row 0, so that a selection reset to the top by the switch would be noticed.
    list->setCurrentRow(1);
    const std::string second = spanish[1];

    s.app().switchVersion("web");
    processEvents();
    std::vector<std::string> english = found(s);
    ASSERT_EQ(english.size(), spanish.size());
    EXPECT_EQ(english.front(), "Genesis 15:2");
    EXPECT_EQ(english.back().substr(0, 11), "Revelation ");
    // The same references, the selection where it was.
    EXPECT_EQ(english[1].substr(english[1].find(' ')), second.substr(second.find(' ')));
    EXPECT_EQ(list->currentRow(), 1);

    s.app().switchVersion("sparv");
    processEvents();
    // Going back must restore the Spanish names exactly, which shows that the list can be written
    // anew from its references.
    EXPECT_EQ(found(s), spanish);
}

}  // namespace
