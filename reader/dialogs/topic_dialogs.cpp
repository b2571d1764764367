// The base of the Topics dialogs and the three that change the set of names.

#include "reader/dialogs/topic_dialogs.h"

#include <utility>

#include "common/messages.h"
#include "platform/message_box.h"
#include "reader/reader_window.h"
#include "store/bible.h"
#include "store/topic_edits.h"
#include "store/user_topics.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// A topic name field holds a whole name and its terminator.
constexpr std::size_t NameBuffer = MaxTopicName + 1;

// The buttons go in after the fields and are placed from the dialog's height, so a taller dialog
// needs no other change: a height of 52 puts them at y = 30, one of 70 at y = 48.
DialogTemplate nameDialogTemplate(const std::string& resource, const std::string& caption,
                                  std::vector<ControlItem> fields, int height) {
    DialogTemplate t;
    t.name = resource;
    t.caption = caption;
    t.w = 196;
    t.h = height;
    t.controls = std::move(fields);
    t.controls.push_back({ControlKind::DefPushButton, IdOk, "", 48, height - 22, 44, 15});
    t.controls.push_back({ControlKind::PushButton, IdCancel, "", 104, height - 22, 44, 15});
    return t;
}

DialogTemplate insertTopicTemplate() {
    return nameDialogTemplate("instopic", "Insert Topic",
                              {{ControlKind::LabelRight, IdStatic, "Topic Name", 6, 12, 44, 8},
                               {ControlKind::Edit, td::Topic, "", 54, 10, 134, 12}},
                              52);
}

DialogTemplate renameTopicTemplate() {
    return nameDialogTemplate("rentopic", "Rename Topic",
                              {{ControlKind::LabelRight, IdStatic, "Old Name", 6, 12, 44, 8},
                               {ControlKind::ComboDropList, td::Topic, "", 54, 10, 134, 120},
                               {ControlKind::LabelRight, IdStatic, "New Name", 6, 30, 44, 8},
                               {ControlKind::Edit, td::NewName, "", 54, 28, 134, 12}},
                              70);
}

DialogTemplate deleteTopicTemplate() {
    return nameDialogTemplate("deltopic", "Delete Topic",
                              {{ControlKind::LabelRight, IdStatic, "Topic Name", 6, 12, 44, 8},
                               {ControlKind::ComboDropList, td::Topic, "", 54, 10, 134, 120}},
                              52);
}

}  // namespace

// ---- TopicDialog ----

TopicDialog::TopicDialog(ReaderWindow& parent, const DialogTemplate& dialogTemplate)
    : Dialog(dialogTemplate, parent.ownerWidget()),
      parent_(parent),
      bible_(parent.getBible()),
      topics_(parent.userTopics()) {}

void TopicDialog::fillTopicNames(int id) {
    NameList names;
    topics_.listTopics(names);
    fillComboKeepSelection(*this, id, std::move(names));
}

// Turns the field an edit complains about into the id of its control, so that the edits need to
// know nothing of dialogs. The return after the switch covers a value that is none of the
// enumerators.
int TopicDialog::controlOf(topic_edits::Field field) {
    switch (field) {
        case topic_edits::Field::Topic:
            return td::Topic;
        case topic_edits::Field::NewName:
            return td::NewName;
        case topic_edits::Field::Book:
            return td::Book;
        case topic_edits::Field::Chapter:
            return td::Chapter;
        case topic_edits::Field::Verse:
            return td::Verse;
        case topic_edits::Field::References:
            return td::References;
    }
    return td::Topic;
}

// The null test matters because the dialogs share this base but not their controls: Delete Topic,
// for one, has no NewName field to focus.
void TopicDialog::focusControl(int id) {
    if (QWidget* w = control(id)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

// The function returned keeps a pointer to this dialog, so it must not be called once the dialog
// is gone. The question goes through "%s" so that a percent sign in a topic's name is shown and
// not taken as a format. Anything but Yes counts as no.
topic_edits::Question TopicDialog::asker(int style) {
    return [this, style](const std::string& question) {
        return showMessage(messageOwner(this), MessageCaption, mb::YesNo | style, "%s",
                           question.c_str()) == mb::IdYes;
    };
}

// The commands here close their dialog on a true result, so the result must stay that of the edit
// itself, whatever was shown. A failed change gets the exclamation icon and, if the store gave a
// reason, both parts: "Message" and "Reason" become "Message. Reason".
bool TopicDialog::report(const topic_edits::Outcome& outcome) {
    using Kind = topic_edits::Outcome::Kind;
    const int focusId = controlOf(outcome.field);
    if (outcome.kind == Kind::Failed) {
        // A change the store did not make, with the store's reason.
        const std::string text =
            outcome.reason.empty() ? outcome.message : outcome.message + ". " + outcome.reason;
        showMessage(messageOwner(this), MessageCaption, mb::Ok | mb::IconExclamation, "%s",
                    text.c_str());
    } else if (!outcome.message.empty()) {
        showMessage(messageOwner(this), MessageCaption, mb::Ok, "%s", outcome.message.c_str());
    }
    // Done after the message box has closed, so that the focus set here is the one that lasts. A
    // refusal moves the focus even when it has no message; an edit made without a message leaves
    // it where it is.
    if (!outcome.message.empty() || outcome.kind == Kind::Refused) {
        focusControl(focusId);
    }
    return outcome.done();
}

// ---- Insert Topic ----

InsertTopicDialog::InsertTopicDialog(ReaderWindow& parent)
    : TopicDialog(parent, insertTopicTemplate()) {}

void InsertTopicDialog::setupWindow() {
    centerWindow(*this);
    // Keeps what is typed within what NameBuffer can hold, so the name read on OK is the whole
    // name the user sees.
    setTextLimit(td::Topic, static_cast<int>(MaxTopicName));
}

// Closes only when the topic was made. A name that fails checkTypedText or an edit that is not
// done returns with the dialog still open and the typed text in place.
void InsertTopicDialog::command(int id) {
    if (id != IdOk) {
        TopicDialog::command(id);
        return;
    }
    if (!checkTypedText(*this, td::Topic)) {
        return;
    }
    const std::string name = getItemText(*this, td::Topic, NameBuffer);
    if (report(topic_edits::insertTopic(topics(), name))) {
        // Comes after the store has taken the name, so the reader's topic box does not list a
        // topic that was not made. One name is added here, while renaming and deleting fill that
        // box again.
        mainWindow().addTopicName(name);
        done(IdOk);
    }
}

// ---- Rename Topic ----

RenameTopicDialog::RenameTopicDialog(ReaderWindow& parent)
    : TopicDialog(parent, renameTopicTemplate()) {}

void RenameTopicDialog::setupWindow() {
    centerWindow(*this);
    fillTopicNames(td::Topic);
    setTextLimit(td::NewName, static_cast<int>(MaxTopicName));
}

void RenameTopicDialog::command(int id) {
    if (id != IdOk) {
        TopicDialog::command(id);
        return;
    }
    if (!checkTypedText(*this, td::NewName)) {
        return;
    }
    const std::string oldName = getItemText(*this, td::Topic, NameBuffer);
    const std::string newName = getItemText(*this, td::NewName, NameBuffer);
    // Only the new name has been checked so far, as the old one comes from a list and cannot be
    // typed. Whether the two names will do is left to renameTopic, and its outcome picks the field
    // that gets the focus.
    if (report(topic_edits::renameTopic(topics(), oldName, newName))) {
        mainWindow().fillTopicBox();
        done(IdOk);
    }
}

// ---- Delete Topic ----

DeleteTopicDialog::DeleteTopicDialog(ReaderWindow& parent)
    : TopicDialog(parent, deleteTopicTemplate()) {}

void DeleteTopicDialog::setupWindow() {
    centerWindow(*this);
    fillTopicNames(td::Topic);
}

// There is no checkTypedText here because the name is picked from a list. The confirming question
// is handed to deleteTopic as a function, so the edit decides when to ask it, and the reader's box
// is refilled only after a deletion was made.
void DeleteTopicDialog::command(int id) {
    if (id != IdOk) {
        TopicDialog::command(id);
        return;
    }
    const std::string name = getItemText(*this, td::Topic, NameBuffer);
    // Deleting is not undone: No is the answer Enter gives.
    if (report(topic_edits::deleteTopic(topics(), name, asker(mb::DefaultSecond)))) {
        mainWindow().fillTopicBox();
        done(IdOk);
    }
}
