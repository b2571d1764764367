#pragma once
// The dialogs of the Topics menu that add verses to one of the user's topics
// and take them away: Insert Verse and Delete Verse. Both stay open for further
// entries until Cancel.

#include <string>

#include "common/reference.h"
#include "reader/dialogs/topic_dialogs.h"

class InsertVerseDialog final : public TopicDialog {
  public:
    explicit InsertVerseDialog(ReaderWindow& parent);

    void bookChanged();
    void chapterChanged();
    void verseChanged();

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;
    void privateMessage(int code, long arg) override;

  private:
    int chosenBook();
    // The chosen book and the chapter typed or chosen, when the book has it.
    bool chosenChapter(Reference& ref);
    void insertVerse();

    // The chapter box's text when the verse list was last filled for it.
    std::string versesFilledFor_;
};

class DeleteVerseDialog final : public TopicDialog {
  public:
    explicit DeleteVerseDialog(ReaderWindow& parent);

    void topicChanged();
    void referenceChanged();

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;

  private:
    // Refills the reference list from the topic's verses; enabled only when it
    // has any.
    void fillReferences(const std::string& topic);
    void deleteVerse();
};
