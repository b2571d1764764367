// The Topics dialogs on the real data set, the user's topics in a scratch
// directory: what each refuses and says, what it changes in the store and in
// the main window's topic box, and that a change the store refuses is reported
// and never shown as done.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>

#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/dialogs/topic_dialogs.h"
#include "reader/dialogs/verse_dialogs.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/user_topics.h"
#include "store/user_topics_io.h"
#include "tests/reader/dialog_driver.h"
#include "tests/reader/reader_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// The longest wait for a lock the user topics began while a test watched, in ms.
std::int64_t longestLockWait = 0;

// Shared fixture: a reader session on the small data set with the user topics behind it. The tests
// change the store directly or through a dialog, then compare the store, the main window's topic
// box and the messages recorded.
class TopicDialogs : public SmallDataTest {
  protected:
    void SetUp() override {
        SmallDataTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must check for
        // itself; otherwise a session would be started without its data.
        if (!IsSkipped()) {
            session_ = std::make_unique<ReaderSession>(dir_);
        }
    }
    MainWindow& window() { return session_->window(); }
    // Asked of the window's open Bible at each call rather than kept, because some tests send
    // CmdDarby, which opens the user topics afresh.
    UserTopics& store() { return window().getBible().userTopics(); }

    StringList userTopics() {
        StringList names;
        store().listTopics(names);
        return names;
    }
    // The result of getVerses is dropped here, so an empty list alone does not prove that the
    // topic was found.
    RefList versesOf(const std::string& topic) {
        RefList refs;
        store().getVerses(topic, refs);
        return refs;
    }
    // The comparison is exact, letter case included, so a test must give the name in the form the
    // box shows.
    bool topicBoxHolds(const std::string& name) {
        const std::vector<std::string> items = session_->comboItems(mw::TopicBox);
        return std::find(items.begin(), items.end(), name) != items.end();
    }
    void run(int id, const std::function<void(Dialog&)>& drive) {
        runModalCommand(window(), id, drive);
    }

    // A pointer, because the session can only be made in SetUp, once the base class has run and
    // the test is known not to be skipped.
    std::unique_ptr<ReaderSession> session_;
    // Built with the fixture, before SetUp starts the session, so it exists before the reader can
    // say anything. Tests that count messages clear it first.
    MessageRecorder messages_;
};
using TopicDialogsOnRealText = OnRealText<TopicDialogs>;

// Asks the dialog for its own focus widget, which holds even when the window is not the active
// one. A control made of several widgets, such as an editable combo box, may have the focus in a
// child, so a descendant counts too. With no focus or no such control the answer is false.
bool hasFocus(Dialog& d, int id) {
    QWidget* focus = d.focusWidget();
    QWidget* target = d.control(id);
    return focus && target && (focus == target || target->isAncestorOf(focus));
}

// Keeps the order of the list, so comparing the result checks order as well as content. A heading
// row such as "Vse" is an item like the others.
std::vector<std::string> itemsOf(Dialog& d, int id) {
    std::vector<std::string> items;
    for (int i = 0; i < d.itemCount(id); ++i) {
        items.push_back(d.itemText(id, i));
    }
    return items;
}

TEST_F(TopicDialogs, InsertTopicRefusesBlanksAndANameThatDiffersOnlyInCase) {
    ASSERT_TRUE(store().addTopic("Love"));
    run(mw::CmdInsertTopic, [&](Dialog& d) {
        EXPECT_EQ(fromQt(d.windowTitle()), "Insert Topic");
        // Four blanks count as no name at all. The second message repeats the name as typed,
        // "love", not as stored, "Love".
        const std::pair<std::string, std::string> refusals[] = {
            {"    ", "Topic Name not specified"},
            {"love", "love already is in the user topics file"},
        };
        for (const auto& [typed, message] : refusals) {
            // Cleared for each name, so that the count of one below means one message for this
            // refusal and nothing left over from the one before.
            messages_.clear();
            typeText(d, td::Topic, typed);
            d.sendCommand(IdOk);
            ASSERT_EQ(messages_.messages().size(), 1u) << typed;
            EXPECT_EQ(messages_.last().text, message);
            EXPECT_EQ(messages_.last().caption, "Versalume");
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(hasFocus(d, td::Topic));
        }
        // The blanks around the name are dropped: "Hope" is what the store lists afterwards, and
        // ahead of "Love" although it was added later.
        typeText(d, td::Topic, "  Hope  ");
        d.sendCommand(IdOk);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(userTopics(), (StringList{"Hope", "Love"}));
    EXPECT_TRUE(topicBoxHolds("Hope"));
}

TEST_F(TopicDialogs, AThirtyCharacterNameIsStoredWholeAndOfferedForRenameAndDelete) {
    const std::string name = "Abcdefghij klmnopqrst uvwxyzab";  // 30 characters
    ASSERT_EQ(name.size(), 30u);
    run(mw::CmdInsertTopic, [&](Dialog& d) {
        // 38 characters are typed, the 30 of name and 8 more; the field keeps the first 30, and
        // that is what OK stores.
        typeText(d, td::Topic, name + "cdefghij");
        EXPECT_EQ(d.controlText(td::Topic), name);
        d.sendCommand(IdOk);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(userTopics().size(), 1u);
    EXPECT_EQ(userTopics()[0].size(), 30u);
    EXPECT_EQ(versesOf(name).size(), 0u);
    // The count of zero above would also come from a failed lookup, so the result itself is
    // checked: the full-length name finds its topic. The temporary list lives until the call is
    // over.
    EXPECT_TRUE(store().getVerses(name, *std::make_unique<RefList>()));
    for (int command : {mw::CmdRenameTopic, mw::CmdDeleteTopic}) {
        run(command, [&](Dialog& d) { EXPECT_EQ(itemsOf(d, td::Topic), userTopics()); });
    }
}

TEST_F(TopicDialogs, RenameTopicRefusesANameTakenInAnyLetterCaseItselfIncluded) {
    ASSERT_TRUE(store().addTopic("My faith"));
    ASSERT_TRUE(store().addTopic("My hope"));
    // Gives the topic something to lose: the verse must be found under the new name after the
    // rename.
    ASSERT_TRUE(store().addVerse("My faith", Reference{58, 11, 1}));
    run(mw::CmdRenameTopic, [&](Dialog& d) {
        EXPECT_EQ(fromQt(d.windowTitle()), "Rename Topic");
        // With both fields unset the old name is asked for first; the new name is only missed once
        // a topic is chosen.
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "Old Name not specified");
        EXPECT_TRUE(hasFocus(d, td::Topic));
        chooseItem(d, td::Topic, "My faith");
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "New Name not specified");
        EXPECT_TRUE(hasFocus(d, td::NewName));
        // The first name belongs to the other topic, the second to the topic being renamed. A
        // rename that changes nothing but letter case is therefore refused as well.
        for (const char* taken : {"MY HOPE", "my faith"}) {
            typeText(d, td::NewName, taken);
            d.sendCommand(IdOk);
            EXPECT_EQ(messages_.last().text,
                      std::string(taken) + " already is in the user topics file");
            EXPECT_TRUE(hasFocus(d, td::NewName));
            EXPECT_TRUE(d.isVisible());
        }
        typeText(d, td::NewName, "My trust");
        d.sendCommand(IdOk);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(userTopics(), (StringList{"My hope", "My trust"}));
    EXPECT_EQ(versesOf("My trust"), (RefList{Reference{58, 11, 1}}));
    EXPECT_TRUE(topicBoxHolds("My trust"));
    EXPECT_FALSE(topicBoxHolds("My faith"));
}

TEST_F(TopicDialogs, DeleteTopicAsksFirstAndDeletesOnlyOnYes) {
    ASSERT_TRUE(store().addTopic("My faith"));
    // The topic went straight into the store, so the box is filled here; otherwise its absence at
    // the end would say nothing about the deletion.
    window().fillTopicBox();
    run(mw::CmdDeleteTopic, [&](Dialog& d) {
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "Topic Name not specified");
        chooseItem(d, td::Topic, "My faith");
        // The answer has to be set before OK is sent, because the question is asked and answered
        // while that command runs.
        messages_.answer(mb::IdNo);
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "Are you sure you want to delete My faith?");
        // Only the Yes/No bits are compared; the style may carry others, such as an icon.
        EXPECT_EQ(messages_.last().style & mb::YesNo, mb::YesNo);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(userTopics(), StringList{"My faith"});
        messages_.answer(mb::IdYes);
        d.sendCommand(IdOk);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(userTopics().empty());
    EXPECT_FALSE(topicBoxHolds("My faith"));
}

TEST_F(TopicDialogsOnRealText, InsertVerseOpensOnTheVerseShown) {
    session_->goTo("Genesis", 1, 3);
    run(mw::CmdInsertVerse, [&](Dialog& d) {
        EXPECT_EQ(fromQt(d.windowTitle()), "Insert Verse");
        EXPECT_EQ(d.controlText(td::Book), "Genesis");
        // The numbers from the list are padded to three places. One typed by the user stays as
        // typed, as the next test shows with "3".
        EXPECT_EQ(d.controlText(td::Chapter), "  1");
        EXPECT_EQ(d.controlText(td::Verse), "  3");
        EXPECT_EQ(d.itemCount(td::Chapter), 51);  // "Chp" and 50 chapters
        EXPECT_EQ(d.itemCount(td::Verse), 32);    // "Vse" and 31 verses
        EXPECT_EQ(d.controlText(td::VerseText),
                  "Genesis 1:3 And God said, Let there be light: and there was light.");
    });
}

TEST_F(TopicDialogsOnRealText, InsertVerseFollowsTheBoxesAndKeepsATypedVerseWhenTheChapterIsLeft) {
    run(mw::CmdInsertVerse, [&](Dialog& d) {
        EXPECT_EQ(d.controlText(td::Book), "Genesis");  // the first start shows Genesis 1
        // Moving from a book of 50 chapters to one of a single chapter shows that the list is made
        // anew: the heading and one number are left.
        chooseItem(d, td::Book, "Jude");
        EXPECT_EQ(d.itemCount(td::Chapter), 2);  // Jude has one chapter
        typeText(d, td::Chapter, "1");
        tabAway(d);
        EXPECT_EQ(d.itemCount(td::Verse), 26);  // "Vse" and 25 verses
        typeText(d, td::Verse, "3");
        tabAway(d);
        EXPECT_EQ(d.controlText(td::VerseText).substr(0, 9), "Jude 1:3 ");
        // Going back to the chapter and leaving it unchanged must not fill the verse box again,
        // which would lose the 3 typed there.
        d.control(td::Chapter)->setFocus();
        processEvents();
        tabAway(d);
        EXPECT_EQ(d.controlText(td::Verse), "3");
        // A new book does drop the verse: Exodus has 40 chapters, which with the heading makes 41
        // items, and with no chapter chosen yet the verse list holds its heading only.
        chooseItem(d, td::Book, "Exodus");
        EXPECT_EQ(d.itemCount(td::Chapter), 41);
        EXPECT_EQ(itemsOf(d, td::Verse), std::vector<std::string>{"Vse"});
    });
}

TEST_F(TopicDialogsOnRealText, InsertVerseChecksTopicBookChapterVerseThenTheReference) {
    ASSERT_TRUE(store().addTopic("Light"));
    // One set of field contents, the message OK must give for it, and the control that must have
    // the focus afterwards.
    struct Case {
        std::string topic, book, chapter, verse, message;
        int focus;
    };
    // The first four rows each leave one field unset, either empty or at its heading ("Book",
    // "Vse"), which counts the same. Then 51 and 32 are one past the end of the book and of the
    // chapter. 257 and 260 do not fit in eight bits, where they would wrap to 1 and 4, both of
    // which exist, so the range must be checked on the full number.
    const Case cases[] = {
        {"", "Genesis", "1", "3", "Topic not specified", td::Topic},
        {"Light", "Book", "1", "3", "Book not specified", td::Book},
        {"Light", "Genesis", "", "3", "Chapter not specified", td::Chapter},
        {"Light", "Genesis", "1", "Vse", "Verse not specified", td::Verse},
        {"Light", "Genesis", "51", "1", "Genesis 51:1 is not a valid reference", td::Book},
        {"Light", "Genesis", "1", "32", "Genesis 1:32 is not a valid reference", td::Book},
        {"Light", "Genesis", "257", "1", "Genesis 257:1 is not a valid reference", td::Book},
        {"Light", "Psalms", "119", "260", "Psalms 119:260 is not a valid reference", td::Book},
    };
    run(mw::CmdInsertVerse, [&](Dialog& d) {
        for (const Case& c : cases) {
            // The book goes first, since choosing one resets the chapter and verse boxes and would
            // wipe out what was typed there.
            chooseItem(d, td::Book, c.book);
            typeText(d, td::Chapter, c.chapter);
            typeText(d, td::Verse, c.verse);
            typeText(d, td::Topic, c.topic);
            messages_.clear();
            d.sendCommand(IdOk);
            ASSERT_EQ(messages_.messages().size(), 1u) << c.message;
            EXPECT_EQ(messages_.last().text, c.message);
            EXPECT_TRUE(hasFocus(d, c.focus)) << c.message;
            EXPECT_TRUE(d.isVisible());
        }
    });
    EXPECT_TRUE(versesOf("Light").empty());
}

TEST_F(TopicDialogs, InsertVerseAsksAboutANewTopicAndRefusesTheSameVerseTwice) {
    session_->goTo("Genesis", 1, 3);
    run(mw::CmdInsertVerse, [&](Dialog& d) {
        typeText(d, td::Topic, "Light");
        // Saying No to the new topic gives up the whole insertion: the question is the only
        // message and the store stays empty.
        messages_.answer(mb::IdNo);
        d.sendCommand(IdOk);
        ASSERT_EQ(messages_.messages().size(), 1u);
        EXPECT_EQ(messages_.last().text, "Add Light to the user topics file?");
        EXPECT_TRUE(userTopics().empty());

        messages_.clear();
        messages_.answer(mb::IdYes);
        d.sendCommand(IdOk);
        // Two messages, the question about the topic and then the confirmation, so last() is the
        // confirmation.
        ASSERT_EQ(messages_.messages().size(), 2u);
        EXPECT_EQ(messages_.last().text, "Genesis 1:3 added.");
        EXPECT_TRUE(hasFocus(d, td::Book));
        EXPECT_EQ(itemsOf(d, td::Topic), StringList{"Light"});
        EXPECT_TRUE(d.isVisible());

        // The dialog stayed open with the same topic and verse, so a second OK tries the same pair
        // again. The store must still hold the verse once at the end.
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "Genesis 1:3 already associated with Light");
        EXPECT_TRUE(hasFocus(d, td::Book));
    });
    EXPECT_EQ(userTopics(), StringList{"Light"});
    EXPECT_EQ(versesOf("Light"), (RefList{Reference{1, 1, 3}}));
    EXPECT_TRUE(topicBoxHolds("Light"));
}

TEST_F(TopicDialogsOnRealText, DeleteVerseEmptiesAndDisablesItsListAfterTheLastVerse) {
    ASSERT_TRUE(store().addTopic("Empty"));
    ASSERT_TRUE(store().addTopic("Light"));
    ASSERT_TRUE(store().addVerse("Light", Reference{1, 1, 3}));
    ASSERT_TRUE(store().addVerse("Light", Reference{43, 8, 12}));
    run(mw::CmdDeleteVerse, [&](Dialog& d) {
        EXPECT_EQ(fromQt(d.windowTitle()), "Delete Verse");
        // Before a topic is chosen there is nothing to list, and the references are disabled, just
        // as for a topic without verses.
        EXPECT_FALSE(d.control(td::References)->isEnabled());
        chooseItem(d, td::Topic, "Empty");
        EXPECT_EQ(d.itemCount(td::References), 0);
        EXPECT_FALSE(d.control(td::References)->isEnabled());

        chooseItem(d, td::Topic, "Light");
        EXPECT_EQ(itemsOf(d, td::References),
                  (std::vector<std::string>{"Genesis 1:3", "John 8:12"}));
        EXPECT_TRUE(d.control(td::References)->isEnabled());
        d.sendCommand(IdOk);
        EXPECT_EQ(messages_.last().text, "Verse not specified");

        // The later verse goes first, so the list still has an entry after the first round and
        // runs empty only in the second.
        for (const char* ref : {"John 8:12", "Genesis 1:3"}) {
            chooseItem(d, td::References, ref);
            EXPECT_EQ(d.controlText(td::VerseText).rfind(ref, 0), 0u) << ref;
            d.sendCommand(IdOk);
            EXPECT_EQ(messages_.last().text, std::string(ref) + " deleted.");
            EXPECT_TRUE(d.isVisible());
        }
        EXPECT_EQ(d.itemCount(td::References), 0);
        EXPECT_FALSE(d.control(td::References)->isEnabled());
    });
    EXPECT_TRUE(versesOf("Light").empty());
}

// Each dialog opened on intact user topics, which are then damaged under it
// (the record file cut short): the change is refused, said so with the store's
// reason, and never reported as done.
struct StoreFailureCase {
    // Also the end of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share it.
    const char* name;
    int command;
    // Runs while the files are whole, for the steps that need the lists of topics and verses to be
    // readable.
    std::function<void(Dialog&)> choose;  // before the damage
    std::function<void(Dialog&)> act;     // after it
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it a
// failure would show the bytes of the object.
void PrintTo(const StoreFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class TopicDialogsStoreFailure : public TopicDialogs,
                                 public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(TopicDialogsStoreFailure, IsReportedAndNotShownAsDone) {
    ASSERT_TRUE(store().addTopic("My light"));
    ASSERT_TRUE(store().addTopic("My dark"));
    // Only "My light" gets Genesis 1:3. The Insert Verse case chooses "My dark", so it is not
    // turned away as a duplicate before it reaches the damaged store.
    ASSERT_TRUE(store().addVerse("My light", Reference{1, 1, 3}));
    // Insert Verse opens on the verse shown, which is why its case has only a topic to choose.
    session_->goTo("Genesis", 1, 3);
    const std::string records = UserTopics::makePath("velumi.unx", ".UTL");
    run(GetParam().command, [&](Dialog& d) {
        GetParam().choose(d);
        // Cuts the file in place instead of replacing it, so a store that already has it open
        // meets the damage too.
        ASSERT_EQ(::truncate(records.c_str(), 5), 0) << records;
        // Delete Topic asks before it deletes; a No would end the case before the store was
        // touched.
        messages_.setQuestionAnswer(mb::IdYes);
        messages_.clear();
        GetParam().act(d);
        ASSERT_FALSE(messages_.empty());
        EXPECT_NE(messages_.last().text.find(" could not be "), std::string::npos)
            << messages_.last().text;
        // The store's reason follows, as a sentence of its own.
        EXPECT_NE(messages_.last().text.find(". The user topics"), std::string::npos)
            << messages_.last().text;
        EXPECT_NE(messages_.last().style & mb::IconExclamation, 0);
        // All messages are searched, not just the last, so a success announced before the failure
        // is caught as well.
        for (const auto& m : messages_.messages()) {
            EXPECT_EQ(m.text.find("added."), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find("deleted."), std::string::npos) << m.text;
        }
        EXPECT_TRUE(d.isVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, TopicDialogsStoreFailure,
    ::testing::Values(StoreFailureCase{"InsertTopic", mw::CmdInsertTopic, [](Dialog&) {},
                                       [](Dialog& d) {
                                           // A name not yet taken, so that the refusal comes from
                                           // the store and not from the check for duplicates.
                                           typeText(d, td::Topic, "Hope");
                                           d.sendCommand(IdOk);
                                       }},
                      StoreFailureCase{"RenameTopic", mw::CmdRenameTopic,
                                       [](Dialog& d) { chooseItem(d, td::Topic, "My light"); },
                                       [](Dialog& d) {
                                           typeText(d, td::NewName, "Lamp");
                                           d.sendCommand(IdOk);
                                       }},
                      StoreFailureCase{"DeleteTopic", mw::CmdDeleteTopic,
                                       [](Dialog& d) { chooseItem(d, td::Topic, "My dark"); },
                                       [](Dialog& d) { d.sendCommand(IdOk); }},
                      StoreFailureCase{"InsertVerse", mw::CmdInsertVerse,
                                       [](Dialog& d) { chooseItem(d, td::Topic, "My dark"); },
                                       [](Dialog& d) { d.sendCommand(IdOk); }},
                      StoreFailureCase{"DeleteVerse", mw::CmdDeleteVerse,
                                       [](Dialog& d) {
                                           // The topic comes first: choosing it is what fills the
                                           // list of references.
                                           chooseItem(d, td::Topic, "My light");
                                           chooseItem(d, td::References, "Genesis 1:3");
                                       },
                                       [](Dialog& d) { d.sendCommand(IdOk); }}),
    [](const ::testing::TestParamInfo<StoreFailureCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(TopicDialogs, TheTopicsCommandsAreGreyedWhileTheUserTopicsAreUnavailable) {
    // /dev/null is not a directory, so nothing can be created below it, whatever rights the test
    // runs with.
    setenv("VELUMI", "/dev/null/velumi-topics", 1);  // can never be made
    window().sendCommand(mw::CmdDarby);              // opens the user topics afresh
    processEvents();
    ASSERT_TRUE(window().getBible().userTopicsUnavailable());
    // Takes the Topics commands as one unbroken run of ids; a command numbered outside it would go
    // unchecked here.
    for (int id = mw::CmdInsertTopic; id <= mw::CmdDeleteVerse; ++id) {
        EXPECT_FALSE(window().isMenuItemEnabled(id)) << id;
        // The command is also sent directly, past the greyed menu item, and must still open no
        // dialog.
        EXPECT_FALSE(runDialog(window(), id, [](Dialog&) {})) << id;
    }
}

// Insert Topic puts the new name into the main window's topic box where the
// whole list would hold it, without listing the topics again.
TEST_F(TopicDialogs, InsertTopicPutsTheNameWhereTheWholeListHoldsIt) {
    ASSERT_TRUE(store().addTopic("Middle"));
    window().fillTopicBox();
    // The names mix capitals and small letters, leading blanks and an apostrophe. Each is added to
    // the list the earlier ones left, so a place worked out wrongly shows up in that round.
    for (const char* name : {"aaron's rod", "  zeal of mine", "love", "the lord's day", "Mercy"}) {
        SCOPED_TRACE(name);
        run(mw::CmdInsertTopic, [&](Dialog& d) {
            d.setControlText(td::Topic, name);
            d.sendCommand(IdOk);
        });
        const std::vector<std::string> shown = session_->comboItems(mw::TopicBox);
        // The Bible's own full list is the measure: after each insertion the box must equal it
        // item for item, order included.
        const StringList& whole = window().getBible().topicNames();
        EXPECT_EQ(shown, std::vector<std::string>(whole.begin(), whole.end()));
    }
}

// The reader started while another program holds the user topics does not
// wait for them: the Topics commands are grey, and usable once the files are
// free.
TEST_F(TopicDialogs, TopicsHeldByAnotherProgramBecomeUsableOnceFree) {
    ASSERT_TRUE(store().addTopic("Held Topic"));
    const std::string record = store().makePath("velumi.unx", ".UTL");
    // Plays the other program. It is in the same process as the reader, so the test depends on the
    // lock belonging to this separate opening of the file and not to the process.
    topics_io::File other;
    ASSERT_TRUE(other.open(record, O_RDWR));
    ASSERT_EQ(other.lock(true, 0), 0);
    // The start waits a moment at most (another program's change takes
    // milliseconds), never the lock wait of a change; a start that waited that
    // long is seen here and gives up soon.
    longestLockWait = 0;
    // For a LockWait event the offset field carries the length of the wait in milliseconds; the
    // longest one is kept.
    topics_io::setObserver([](const topics_io::Event& e) {
        if (e.kind == topics_io::Event::Kind::LockWait) {
            longestLockWait = std::max(longestLockWait, e.offset);
        }
    });
    // The wait meant for changes is cut to 300 ms. A start that used it would report 300, over the
    // limit of 100 checked below, and still be finished soon.
    UserTopics::setLockWait(300);
    window().sendCommand(mw::CmdDarby);  // opens the user topics afresh
    processEvents();
    // The observer and the lock wait are not part of the session and would outlast this test, so
    // both are put back as soon as the opening is over.
    topics_io::setObserver(nullptr);
    UserTopics::setLockWait(5000);
    EXPECT_LE(longestLockWait, 100) << "the reader waited for the lock of another program";
    EXPECT_TRUE(window().getBible().userTopicsInUse());
    for (int id = mw::CmdInsertTopic; id <= mw::CmdDeleteVerse; ++id) {
        EXPECT_FALSE(window().isMenuItemEnabled(id)) << id;
    }
    EXPECT_FALSE(topicBoxHolds("Held topic"));

    // The reader tries again every half second: the try is made due at once.
    QTimer* retry = window().userTopicsRetryTimer();
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isActive());
    EXPECT_EQ(retry->interval(), 500);
    processEvents();  // a try while the files are still held changes nothing
    EXPECT_FALSE(window().isMenuItemEnabled(mw::CmdInsertTopic));

    other.unlock();
    // Setting the interval of a running timer restarts it, so with 0 it fires in the next round of
    // events instead of after half a second.
    retry->setInterval(0);
    // A few rounds are allowed for the try to get through. The timer is asked for anew each time
    // because the reader drops it on success; retry must not be used after this loop.
    for (int i = 0; i < 5 && window().userTopicsRetryTimer() != nullptr; ++i) {
        processEvents();
    }
    EXPECT_EQ(window().userTopicsRetryTimer(), nullptr);
    for (int id = mw::CmdInsertTopic; id <= mw::CmdDeleteVerse; ++id) {
        EXPECT_TRUE(window().isMenuItemEnabled(id)) << id;
    }
    // Added as "Held Topic" but looked for as "Held topic": the comparison is exact, so this is
    // the form in which the box lists it.
    EXPECT_TRUE(topicBoxHolds("Held topic"));
}

// Damaged user topics are not in use: in a directory whose name holds "busy"
// too, the reader says they are damaged, once, and does not try them again.
TEST_F(TopicDialogs, DamagedTopicsAreSaidOnceAndNotTriedAgainWhateverTheDirectorysName) {
    TempDir top;
    // The directory's name becomes part of the message about the damage, so a reader that judged
    // by finding "busy" in that text would take the topics for locked.
    const std::string dir = top.path() + "/busy";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    // Set before the topics are made below, since both they and the reader find their files
    // through this variable.
    setenv("VELUMI", dir.c_str(), 1);
    {
        // An intact set of files comes first, so that the index overwritten next is the only thing
        // wrong. The inner scope closes the store before that happens.
        UserTopics made;
        ASSERT_TRUE(made.create("velumi.unx"));
    }
    {
        FILE* index = std::fopen((dir + "/velumi.UTX").c_str(), "wb");
        ASSERT_NE(index, nullptr);
        // The index is now 4096 bytes of the letter x: a file that can be opened and read but is
        // no index.
        std::fputs(std::string(4096, 'x').c_str(), index);
        std::fclose(index);
    }
    // From here on the messages are not cleared again, so the count of one at the end covers both
    // openings.
    messages_.clear();
    window().sendCommand(mw::CmdDarby);  // opens the user topics afresh
    processEvents();
    EXPECT_FALSE(window().getBible().userTopicsInUse());
    for (int id = mw::CmdInsertTopic; id <= mw::CmdDeleteVerse; ++id) {
        EXPECT_FALSE(window().isMenuItemEnabled(id)) << id;
    }
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_NE(messages_.last().text.find("index " + dir + "/velumi.UTX is damaged"),
              std::string::npos)
        << messages_.last().text;
    EXPECT_EQ(messages_.last().text.find("in use"), std::string::npos) << messages_.last().text;

    // Nothing is tried again, and nothing said again, also after a version change.
    EXPECT_EQ(window().userTopicsRetryTimer(), nullptr);
    window().sendCommand(mw::CmdDarby);
    processEvents();
    EXPECT_EQ(messages_.messages().size(), 1u);
    EXPECT_FALSE(window().isMenuItemEnabled(mw::CmdInsertTopic));
}

}  // namespace
