#pragma once
// The dialogs of the Topics menu that change the set of the user's topic names:
// Insert Topic, Rename Topic and Delete Topic, and the base they share with
// Insert Verse and Delete Verse (reader/dialogs/verse_dialogs.h).
//
// Every dialog works on the user topics of the version open when it was
// created. A change the store refuses is reported, and the dialog stays open
// as it was; nothing is said to be done that was not done.

#include <string>

#include "common/reference.h"
#include "platform/dialog.h"
#include "store/topic_edits.h"

class Bible;
class ReaderWindow;
class UserTopics;

namespace td {
inline constexpr int Topic = 105;  // name field or list of the user's topics
inline constexpr int NewName = 106;
inline constexpr int Book = 102;
inline constexpr int Chapter = 103;
inline constexpr int Verse = 104;
inline constexpr int References = 117;
inline constexpr int VerseText = 118;
// The private message Insert Verse posts itself after a selection change; its
// argument names the box.
inline constexpr int MsgSelectionChanged = 1024;
inline constexpr long ChangedBook = 1;
inline constexpr long ChangedChapter = 2;
inline constexpr long ChangedVerse = 3;
}  // namespace td

class TopicDialog : public Dialog {
  protected:
    TopicDialog(ReaderWindow& parent, const DialogTemplate& dialogTemplate);

    ReaderWindow& mainWindow() { return parent_; }
    Bible& bible() { return bible_; }
    UserTopics& topics() { return topics_; }

    // Fills a topic box with the user's topic names, in the store's order.
    void fillTopicNames(int id);
    // Shows what an edit says (the store's reason after a change it did not
    // make) and puts the focus on the field it is about; true when the edit
    // was made.
    bool report(const topic_edits::Outcome& outcome);
    // Asks the user through this dialog's message box; style may add
    // mb::DefaultSecond (No is then the default button).
    topic_edits::Question asker(int style = 0);
    void focusControl(int id);

  private:
    static int controlOf(topic_edits::Field field);

    ReaderWindow& parent_;
    Bible& bible_;
    UserTopics& topics_;
};

class InsertTopicDialog final : public TopicDialog {
  public:
    explicit InsertTopicDialog(ReaderWindow& parent);

  protected:
    void setupWindow() override;
    void command(int id) override;
};

class RenameTopicDialog final : public TopicDialog {
  public:
    explicit RenameTopicDialog(ReaderWindow& parent);

  protected:
    void setupWindow() override;
    void command(int id) override;
};

class DeleteTopicDialog final : public TopicDialog {
  public:
    explicit DeleteTopicDialog(ReaderWindow& parent);

  protected:
    void setupWindow() override;
    void command(int id) override;
};
