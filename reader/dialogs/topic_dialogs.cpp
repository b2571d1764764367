// The base of the Topics dialogs and the three that change the set of names.

#include "reader/dialogs/topic_dialogs.h"

#include "common/messages.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "store/bible.h"
#include "store/user_topics.h"
#include "winbits/controls.h"
#include "winbits/window_helpers.h"

namespace {

// A topic name field holds a whole name and its terminator.
constexpr std::size_t NameBuffer = MaxTopicName + 1;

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

TopicDialog::TopicDialog(MainWindow& parent, const DialogTemplate& dialogTemplate)
    : Dialog(dialogTemplate, &parent),
      parent_(parent),
      bible_(parent.getBible()),
      topics_(bible_.userTopics()) {}

void TopicDialog::fillTopicNames(int id) {
    StringList names;
    topics_.listTopics(names);
    fillComboKeepSelection(*this, id, names);
    UserTopics::freeTopics(names);
}

TopicDialog::Lookup TopicDialog::lookUpTopic(const std::string& name, RefList& verses) {
    if (topics_.getVerses(name, verses)) {
        return Lookup::Found;
    }
    return topics_.lastError().empty() ? Lookup::Missing : Lookup::Unreadable;
}

TopicDialog::Lookup TopicDialog::versesOf(const std::string& name, RefList& verses, int focusId) {
    const Lookup found = lookUpTopic(name, verses);
    if (found == Lookup::Unreadable) {
        tellFailure(focusId, name + " could not be read from the user topics file");
    }
    return found;
}

void TopicDialog::focusControl(int id) {
    if (QWidget* w = control(id)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void TopicDialog::tell(int focusId, const std::string& text) {
    showMessage(messageOwner(this), "Versalume", mb::Ok, "%s", text.c_str());
    focusControl(focusId);
}

bool TopicDialog::ask(const std::string& text) {
    return showMessage(messageOwner(this), "Versalume", mb::YesNo, "%s", text.c_str()) == mb::IdYes;
}

void TopicDialog::tellFailure(int focusId, const std::string& what) {
    const std::string& reason = topics_.lastError();
    const std::string text = reason.empty() ? what : what + ". " + reason;
    showMessage(messageOwner(this), "Versalume", mb::Ok | mb::IconExclamation, "%s", text.c_str());
    focusControl(focusId);
}

// ---- Insert Topic ----

InsertTopicDialog::InsertTopicDialog(MainWindow& parent)
    : TopicDialog(parent, insertTopicTemplate()) {}

void InsertTopicDialog::setupWindow() {
    centerWindow(*this);
    setTextLimit(td::Topic, static_cast<int>(MaxTopicName));
}

void InsertTopicDialog::command(int id) {
    if (id != IdOk) {
        TopicDialog::command(id);
        return;
    }
    const std::string name = getItemText(*this, td::Topic, NameBuffer);
    RefList verses;
    Lookup found = Lookup::Missing;
    if (name.empty()) {
        tell(td::Topic, "Topic Name not specified");
    } else if ((found = versesOf(name, verses, td::Topic)) == Lookup::Unreadable) {
        return;
    } else if (found == Lookup::Found) {
        tell(td::Topic, name + " already is in the user topics file");
    } else if (!topics().addTopic(name)) {
        tellFailure(td::Topic, name + " could not be added to the user topics file");
    } else {
        mainWindow().fillTopicBox();
        done(IdOk);
    }
}

// ---- Rename Topic ----

RenameTopicDialog::RenameTopicDialog(MainWindow& parent)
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
    const std::string oldName = getItemText(*this, td::Topic, NameBuffer);
    if (oldName.empty()) {
        tell(td::Topic, "Old Name not specified");
        return;
    }
    const std::string newName = getItemText(*this, td::NewName, NameBuffer);
    RefList verses;
    Lookup found = Lookup::Missing;
    if (newName.empty()) {
        tell(td::NewName, "New Name not specified");
    } else if ((found = versesOf(newName, verses, td::NewName)) == Lookup::Unreadable) {
        return;
    } else if (found == Lookup::Found) {
        tell(td::NewName, newName + " already is in the user topics file");
    } else if (!topics().renameTopic(oldName, newName)) {
        tellFailure(td::NewName, oldName + " could not be renamed in the user topics file");
    } else {
        mainWindow().fillTopicBox();
        done(IdOk);
    }
}

// ---- Delete Topic ----

DeleteTopicDialog::DeleteTopicDialog(MainWindow& parent)
    : TopicDialog(parent, deleteTopicTemplate()) {}

void DeleteTopicDialog::setupWindow() {
    centerWindow(*this);
    fillTopicNames(td::Topic);
}

void DeleteTopicDialog::command(int id) {
    if (id != IdOk) {
        TopicDialog::command(id);
        return;
    }
    const std::string name = getItemText(*this, td::Topic, NameBuffer);
    if (name.empty()) {
        tell(td::Topic, "Topic Name not specified");
    } else if (!ask("Are you sure you want to delete " + name + "?")) {
        return;
    } else if (!topics().deleteTopic(name)) {
        tellFailure(td::Topic, name + " could not be deleted from the user topics file");
    } else {
        mainWindow().fillTopicBox();
        done(IdOk);
    }
}
