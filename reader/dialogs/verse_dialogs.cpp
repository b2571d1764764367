// Insert Verse and Delete Verse: verses added to a topic of the user's and taken
// away; both stay open for further entries until Cancel.

#include <algorithm>

#include "common/messages.h"
#include "platform/message_box.h"
#include "reader/dialogs/verse_dialogs.h"
#include "reader/reader_window.h"
#include "reader/reference_boxes.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "store/topic_edits.h"
#include "store/user_topics.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// Topic names are read into 255 characters, references and numbers into 40.
constexpr std::size_t TopicBuffer = 255;
constexpr std::size_t NumberBuffer = 40;

// The topic, chapter and verse boxes also take typed text, while the book can only be picked. That
// is why chapter and verse are read back through typedNumber and looked at again when the focus
// leaves them. NoPrefix keeps an ampersand in a verse as plain text.
DialogTemplate insertVerseTemplate() {
    DialogTemplate t;
    t.name = "insvse";
    t.caption = "Insert Verse";
    t.w = 236;
    t.h = 124;
    t.controls = {
        {ControlKind::LabelRight, IdStatic, "Topic:", 6, 10, 40, 8},
        {ControlKind::ComboDropDown, td::Topic, "", 50, 8, 134, 120},
        {ControlKind::LabelRight, IdStatic, "Reference:", 6, 28, 40, 8},
        {ControlKind::ComboDropList, td::Book, "", 50, 26, 86, 150},
        {ControlKind::ComboDropDown, td::Chapter, "", 140, 26, 38, 120},
        {ControlKind::LabelCentre, IdStatic, ":", 178, 28, 6, 8},
        {ControlKind::ComboDropDown, td::Verse, "", 184, 26, 38, 120},
        {ControlKind::Frame, IdStatic, "", 6, 44, 224, 54},
        {ControlKind::LabelLeft, td::VerseText, "", 10, 47, 216, 48, cs::NoPrefix | cs::Status},
        {ControlKind::DefPushButton, IdOk, "", 64, 104, 44, 15},
        {ControlKind::PushButton, IdCancel, "", 128, 104, 44, 15},
    };
    return t;
}

// Both boxes are lists without typing, so the topic and reference read from them are entries this
// dialog put there itself.
DialogTemplate deleteVerseTemplate() {
    DialogTemplate t;
    t.name = "delvse";
    t.caption = "Delete Verse";
    t.w = 236;
    t.h = 124;
    t.controls = {
        {ControlKind::LabelRight, IdStatic, "Topic:", 6, 10, 40, 8},
        {ControlKind::ComboDropList, td::Topic, "", 50, 8, 134, 120},
        {ControlKind::LabelRight, IdStatic, "Reference:", 6, 28, 40, 8},
        {ControlKind::ComboDropList, td::References, "", 50, 26, 134, 120},
        {ControlKind::Frame, IdStatic, "", 6, 44, 224, 54},
        {ControlKind::LabelLeft, td::VerseText, "", 10, 47, 216, 48, cs::NoPrefix | cs::Status},
        {ControlKind::DefPushButton, IdOk, "", 64, 104, 44, 15},
        {ControlKind::PushButton, IdCancel, "", 128, 104, 44, 15},
    };
    return t;
}

}  // namespace

// ---- Insert Verse ----

InsertVerseDialog::InsertVerseDialog(ReaderWindow& parent)
    : TopicDialog(parent, insertVerseTemplate()) {}

// Opens on the passage the reader shows, if there is one. The order is book, chapter, verse,
// because each handler refills the boxes below it: choosing the verse before chapterChanged() had
// run would lose it.
void InsertVerseDialog::setupWindow() {
    // The boxes beside the reference's label have none of their own.
    setAccessibleName(td::Chapter, "Chapter");
    setAccessibleName(td::Verse, "Verse");
    centerWindow(*this);
    setTextLimit(td::Topic, static_cast<int>(MaxTopicName));
    fillTopicNames(td::Topic);
    fillBookList(*this, td::Book, bible(), true);
    fillNumberList(*this, td::Chapter, ChapterPlaceholder, 0, true);
    fillNumberList(*this, td::Verse, VersePlaceholder, 0, true);
    Reference shown;
    if (!mainWindow().getCurrentReference(shown)) {
        return;
    }
    setCurrentSelection(td::Book, findPrefix(td::Book, bible().bookName(shown)));
    bookChanged();
    // The number serves as the list index, which relies on the placeholder taking index 0: chapter
    // 3 is then at index 3. The verse below is selected in the same way.
    setCurrentSelection(td::Chapter, shown.chapter);
    chapterChanged();
    setCurrentSelection(td::Verse, shown.verse);
    verseChanged();
}

// Gives 0 when no book is chosen, which the callers here treat as "none" and not as a book number.
int InsertVerseDialog::chosenBook() {
    // A box that shows nothing names no book (the empty text would match the first).
    if (currentSelection(td::Book) < 0) {
        return 0;
    }
    return bible().bookNumber(getComboSelection(*this, td::Book));
}

// With no book the chapter list gets a count of 0. The verse list is emptied as well, since its
// length depended on the old book's chapter.
void InsertVerseDialog::bookChanged() {
    Reference ref;
    ref.book = static_cast<std::uint8_t>(chosenBook());
    fillNumberList(*this, td::Chapter, ChapterPlaceholder,
                   ref.book > 0 ? bible().chapterCount(ref) : 0, true);
    fillNumberList(*this, td::Verse, VersePlaceholder, 0, true);
    // Forgets the chapter the verses were listed for. Otherwise typing 3 again for the new book
    // would look like no change when the box is left, and the verse list would stay empty.
    versesFilledFor_.clear();
}

// Use ref only after a true result; after a false one it may hold just the book. The range is
// tested before the number is narrowed to eight bits, as 259 would otherwise turn into chapter 3.
bool InsertVerseDialog::chosenChapter(Reference& ref) {
    ref = Reference{};
    const int book = chosenBook();
    if (book == 0) {
        return false;
    }
    ref.book = static_cast<std::uint8_t>(book);
    const int chapter = typedNumber(getItemText(*this, td::Chapter, NumberBuffer));
    if (chapter == 0 || chapter > MaxReferenceNumber) {
        return false;
    }
    ref.chapter = static_cast<std::uint8_t>(chapter);
    return isValidChapter(bible(), ref);
}

// An unusable chapter leaves the verse list and the remembered text untouched, so leaving the box
// again makes another try.
void InsertVerseDialog::chapterChanged() {
    Reference ref;
    if (!chosenChapter(ref)) {
        return;
    }
    fillNumberList(*this, td::Verse, VersePlaceholder, bible().verseCount(ref), true);
    // Kept as the box's text because notify() compares it with that text: after filling for "3",
    // leaving the box at "3" does nothing, while leaving it at "4" fills the list anew.
    versesFilledFor_ = getItemText(*this, td::Chapter, NumberBuffer);
}

void InsertVerseDialog::verseChanged() {
    Reference ref;
    if (!chosenChapter(ref)) {
        return;
    }
    const int verse = typedNumber(getItemText(*this, td::Verse, NumberBuffer));
    // The verse must exist in the chosen chapter before it is narrowed and looked up: in a chapter
    // of 31 verses, 32 goes no further.
    if (verse == 0 || verse > MaxReferenceNumber || verse > bible().verseCount(ref)) {
        return;
    }
    ref.verse = static_cast<std::uint8_t>(verse);
    std::string text;
    // A verse that cannot be read empties the label, so the text of the verse shown before does
    // not stand beside the new reference.
    if (!bible().getVerse(text, ref)) {
        text.clear();
    }
    setControlText(td::VerseText, text);
}

void InsertVerseDialog::notify(int id, Notify code) {
    if (code == Notify::SelChange) {
        // Posted, so that the box has its new text when it is read.
        if (id == td::Book) {
            postPrivate(td::MsgSelectionChanged, td::ChangedBook);
        } else if (id == td::Chapter) {
            postPrivate(td::MsgSelectionChanged, td::ChangedChapter);
        } else if (id == td::Verse) {
            postPrivate(td::MsgSelectionChanged, td::ChangedVerse);
        }
    } else if (code == Notify::KillFocus) {
        // Typed numbers are taken up when the box is left. The verse list is
        // filled again only for another chapter, so a verse typed already is
        // kept when the focus merely passes through the chapter box.
        if (id == td::Chapter &&
            getItemText(*this, td::Chapter, NumberBuffer) != versesFilledFor_) {
            chapterChanged();
        } else if (id == td::Verse) {
            verseChanged();
        }
    }
    TopicDialog::notify(id, code);
}

// The second half of the selection handling begun in notify(): by now the box holds its new text,
// and arg tells which handler is to read it.
void InsertVerseDialog::privateMessage(int code, long arg) {
    if (code != td::MsgSelectionChanged) {
        return;
    }
    if (arg == td::ChangedBook) {
        bookChanged();
    } else if (arg == td::ChangedChapter) {
        chapterChanged();
    } else if (arg == td::ChangedVerse) {
        verseChanged();
    }
}

void InsertVerseDialog::command(int id) {
    if (id == IdOk) {
        insertVerse();
    } else {
        TopicDialog::command(id);
    }
}

// The numbers go to the edit as plain ints and unchecked, so that it can judge them and name the
// field at fault; a missing book arrives as 0. asker() is given no style, so No is not made the
// default button as it is for deleting a topic.
void InsertVerseDialog::insertVerse() {
    if (!checkTypedText(*this, td::Topic)) {
        return;
    }
    const std::string topic = getItemText(*this, td::Topic, TopicBuffer);
    const int book = chosenBook();
    const int chapter = typedNumber(getItemText(*this, td::Chapter, NumberBuffer));
    const int verse = typedNumber(getItemText(*this, td::Verse, NumberBuffer));
    const topic_edits::Outcome outcome =
        topic_edits::insertVerse(bible(), messageOwner(this), topic, book, chapter, verse, asker());
    // Tested apart from the outcome's kind: a new topic belongs in both boxes whatever became of
    // the verse. The lists are refilled before report() so that they are up to date while its
    // message is open.
    if (outcome.madeTopic) {
        mainWindow().fillTopicBox();
        fillTopicNames(td::Topic);
    }
    report(outcome);
}

// ---- Delete Verse ----

DeleteVerseDialog::DeleteVerseDialog(ReaderWindow& parent)
    : TopicDialog(parent, deleteVerseTemplate()) {}

void DeleteVerseDialog::setupWindow() {
    centerWindow(*this);
    fillTopicNames(td::Topic);
    // There is nothing to choose from until a topic is picked; fillReferences() enables the list
    // once it has entries.
    enableControl(td::References, false);
}

void DeleteVerseDialog::notify(int id, Notify code) {
    if (code == Notify::SelChange && id == td::Topic) {
        topicChanged();
    } else if (code == Notify::SelChange && id == td::References) {
        referenceChanged();
    }
    TopicDialog::notify(id, code);
}

void DeleteVerseDialog::fillReferences(const std::string& topic) {
    RefList verses;
    // A false result without an error text passes silently and is shown as an empty list. Only a
    // store that gives a reason leads to a message, and the code below still runs then, so the old
    // topic's references do not stay in the list.
    if (!topics().getVerses(topic, verses) && !topics().lastError().empty()) {
        report({topic_edits::Outcome::Kind::Failed, topic_edits::Field::Topic,
                topic + " could not be read from the user topics file", topics().lastError()});
    }
    resetContent(td::References);
    for (Reference ref : verses) {
        addString(td::References, formatReference(bible(), ref));
    }
    enableControl(td::References, !verses.empty());
    // No reference is chosen now, so no verse is shown.
    setControlText(td::VerseText, "");
}

void DeleteVerseDialog::topicChanged() {
    const std::string topic = getItemText(*this, td::Topic, TopicBuffer);
    if (!topic.empty()) {
        fillReferences(topic);
    }
}

// The list holds only text, so the reference is parsed back from its entry. What formatReference()
// writes must therefore remain readable to parseReference(), and fit in NumberBuffer, or choosing
// an entry would show no verse.
void DeleteVerseDialog::referenceChanged() {
    const std::string refText = getItemText(*this, td::References, NumberBuffer);
    Reference ref;
    if (refText.empty() || !bible().parseReference(ref, refText)) {
        return;
    }
    std::string text;
    if (!bible().getVerse(text, ref)) {
        text.clear();
    }
    setControlText(td::VerseText, text);
}

void DeleteVerseDialog::command(int id) {
    if (id == IdOk) {
        deleteVerse();
    } else {
        TopicDialog::command(id);
    }
}

void DeleteVerseDialog::deleteVerse() {
    const std::string topic = getItemText(*this, td::Topic, TopicBuffer);
    const std::string refText = getItemText(*this, td::References, NumberBuffer);
    const topic_edits::Outcome outcome = topic_edits::deleteVerse(bible(), topic, refText);
    // After a deletion the list is read again from the store, which also clears the verse shown
    // and disables the list if that was the last one. After a refusal the list and the choice stay
    // as they are.
    if (outcome.done()) {
        fillReferences(topic);
    }
    report(outcome);
}
