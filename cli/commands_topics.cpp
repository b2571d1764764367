// mytopic: the user's own topics, with the checks and messages of the reader's
// topic dialogs. Unlike the dialogs, the results of the store's changes are
// examined, so that a change that did not happen is not reported as made.

#include <algorithm>
#include <string>

#include "cli/session.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "store/user_topics.h"

namespace {

void say(const char* format, const std::string& a = {}, const std::string& b = {}) {
    showMessage(mainOwner(), "Versalume", mb::Ok, format, a.c_str(), b.c_str());
}

bool ask(const char* format, const std::string& a) {
    return showMessage(mainOwner(), "Versalume", mb::YesNo, format, a.c_str()) == mb::IdYes;
}

// A change or look-up the store could not make: the store's reason (a lock
// not had in time, a full disk, a damaged file), after what was asked for.
int storeFailed(const UserTopics& topics, const char* format = nullptr, const std::string& a = {},
                const std::string& b = {}) {
    if (format) {
        say(format, a, b);
    }
    if (!topics.lastError().empty()) {
        say("%s", topics.lastError());
    }
    return status::Nothing;
}

// The topic fields take at most 30 characters; a longer name is refused rather
// than cut, so that no topic is made or changed under a name not asked for.
bool checkNameLength(const std::string& name) {
    if (name.size() <= MaxTopicName) {
        return true;
    }
    // Quoted shortened: a long name must not push the message's words out.
    say("%s is longer than 30 characters, the most a topic name holds", quotedText(name));
    return false;
}

}  // namespace

int CliSession::mytopicCommand(Args args) {
    if (args.empty()) {
        return usage(*current_);
    }
    const std::string& sub = args[0];
    std::size_t n = args.size() - 1;
    bool known = (sub == "list" && n == 0) || ((sub == "show" || sub == "add") && n == 1) ||
                 (sub == "delete" && n == 1) ||
                 ((sub == "rename" || sub == "addverse" || sub == "delverse") && n == 2);
    if (!known) {
        return usage(*current_);
    }
    Bible* b = bible();
    if (!b) {
        return status::Nothing;
    }
    bool reading = sub == "list" || sub == "show";
    if (reading ? !b->userTopics().isOpen() : b->userTopicsUnavailable()) {
        say("The user topics are not available: their files cannot be opened or their directory "
            "cannot be written");
        return storeFailed(b->userTopics());
    }
    if (sub == "list") {
        return topicList();
    }
    if (sub == "show") {
        return topicShow(trimBlanks(args[1]));
    }
    if (sub == "add") {
        return topicAdd(trimBlanks(args[1]));
    }
    if (sub == "delete") {
        return topicDelete(trimBlanks(args[1]));
    }
    if (sub == "rename") {
        return topicRename(trimBlanks(args[1]), trimBlanks(args[2]));
    }
    if (sub == "addverse") {
        return topicAddVerse(trimBlanks(args[1]), trimBlanks(args[2]));
    }
    return topicDeleteVerse(trimBlanks(args[1]), trimBlanks(args[2]));
}

int CliSession::topicList() {
    StringList topics;
    if (!bible_->userTopics().listTopics(topics)) {
        return storeFailed(bible_->userTopics());
    }
    std::string text;
    for (const std::string& topic : topics) {
        text += topic + '\n';
    }
    out_ << text;
    return topics.empty() ? status::Nothing : status::Found;
}

int CliSession::topicShow(const std::string& name) {
    RefList refs;
    UserTopics& topics = bible_->userTopics();
    if (name.empty() || !topics.getVerses(name, refs)) {
        if (!topics.lastError().empty()) {
            return storeFailed(topics);
        }
        say("%s is not in the user topics file", name);
        return status::Nothing;
    }
    if (!topics.lastError().empty()) {
        say("%s", topics.lastError());  // verses left out of a damaged file
    }
    std::string text;
    for (Reference ref : refs) {
        text += formatReference(*bible_, ref) + '\n';
    }
    out_ << text;
    return refs.empty() ? status::Nothing : status::Found;
}

int CliSession::topicAdd(const std::string& name) {
    if (name.empty()) {
        say("Topic Name not specified");
        return status::Nothing;
    }
    if (!checkNameLength(name)) {
        return status::Nothing;
    }
    UserTopics& topics = bible_->userTopics();
    RefList refs;
    if (topics.getVerses(name, refs)) {
        say("%s already is in the user topics file", name);
        return status::Nothing;
    }
    if (!topics.addTopic(name)) {
        return storeFailed(topics, "%s could not be added to the user topics file", name);
    }
    return status::Found;
}

int CliSession::topicRename(const std::string& oldName, const std::string& newName) {
    if (oldName.empty()) {
        say("Old Name not specified");
        return status::Nothing;
    }
    if (newName.empty()) {
        say("New Name not specified");
        return status::Nothing;
    }
    if (!checkNameLength(newName)) {
        return status::Nothing;
    }
    UserTopics& topics = bible_->userTopics();
    RefList refs;
    if (topics.getVerses(newName, refs)) {
        say("%s already is in the user topics file", newName);
        return status::Nothing;
    }
    if (!topics.getVerses(oldName, refs)) {
        if (!topics.lastError().empty()) {
            return storeFailed(topics);
        }
        say("%s is not in the user topics file", oldName);
        return status::Nothing;
    }
    if (!topics.renameTopic(oldName, newName)) {
        return storeFailed(topics, "%s could not be renamed", oldName);
    }
    return status::Found;
}

int CliSession::topicDelete(const std::string& name) {
    if (name.empty()) {
        say("Topic Name not specified");
        return status::Nothing;
    }
    UserTopics& topics = bible_->userTopics();
    RefList refs;
    if (!topics.getVerses(name, refs)) {
        if (!topics.lastError().empty()) {
            return storeFailed(topics);
        }
        say("%s is not in the user topics file", name);
        return status::Nothing;
    }
    if (!ask("Are you sure you want to delete %s?", name)) {
        return status::Nothing;
    }
    if (!topics.deleteTopic(name)) {
        return storeFailed(topics, "%s could not be deleted", name);
    }
    return status::Found;
}

int CliSession::topicAddVerse(const std::string& name, const std::string& refText) {
    // The reference as the dialog's three boxes would hold it: the book's name,
    // then "chapter:verse" after the last blank.
    std::string bookText = refText;
    std::string numbers;
    std::size_t blank = refText.rfind(' ');
    if (blank != std::string::npos && blank + 1 < refText.size() && refText[blank + 1] >= '0' &&
        refText[blank + 1] <= '9') {
        bookText = trimBlanks(refText.substr(0, blank));
        numbers = refText.substr(blank + 1);
    }
    int book = bookText.empty() ? 0 : bookOfVersion(bookText);
    int chapter = typedNumber(numbers);
    std::size_t colon = numbers.find(':');
    int verse = colon == std::string::npos ? 0 : typedNumber(numbers.substr(colon + 1));

    if (name.empty()) {
        say("Topic not specified");
        return status::Nothing;
    }
    if (book == 0) {
        say("Book not specified");
        return status::Nothing;
    }
    if (chapter == 0) {
        say("Chapter not specified");
        return status::Nothing;
    }
    if (verse == 0) {
        say("Verse not specified");
        return status::Nothing;
    }
    Reference ref;
    if (!checkTypedReference(*bible_, mainOwner(), book, chapter, verse, ref)) {
        return status::Nothing;
    }
    if (!checkNameLength(name)) {
        return status::Nothing;
    }
    UserTopics& topics = bible_->userTopics();
    RefList refs;
    bool exists = topics.getVerses(name, refs);
    if (!exists && !topics.lastError().empty()) {
        return storeFailed(topics);
    }
    if (!exists && !ask("Add %s to the user topics file?", name)) {
        return status::Nothing;
    }
    std::string reference = formatReference(*bible_, ref);
    if (std::find(refs.begin(), refs.end(), ref) != refs.end()) {
        say("%s already associcated with %s", reference, name);
        return status::Nothing;
    }
    // A new topic and its first verse are made together or not at all.
    if (!(exists ? topics.addVerse(name, ref) : topics.addTopicAndVerse(name, ref))) {
        return storeFailed(topics, "%s could not be added to %s", reference, name);
    }
    say("%s added.", reference);
    return status::Found;
}

int CliSession::topicDeleteVerse(const std::string& name, const std::string& refText) {
    if (name.empty()) {
        say("Topic not specified");
        return status::Nothing;
    }
    if (refText.empty()) {
        say("Verse not specified");
        return status::Nothing;
    }
    Reference ref;
    if (!bible_->parseReference(ref, refText) || ref.verse == 0) {
        say("%s is not a valid reference", quotedText(refText));
        return status::Nothing;
    }
    UserTopics& topics = bible_->userTopics();
    RefList refs;
    if (!topics.getVerses(name, refs)) {
        if (!topics.lastError().empty()) {
            return storeFailed(topics);
        }
        say("%s is not in the user topics file", name);
        return status::Nothing;
    }
    std::string reference = formatReference(*bible_, ref);
    if (std::find(refs.begin(), refs.end(), ref) == refs.end()) {
        say("%s is not associated with %s", reference, name);
        return status::Nothing;
    }
    if (!topics.deleteVerse(name, ref)) {
        return storeFailed(topics, "%s could not be deleted from %s", reference, name);
    }
    say("%s deleted.", reference);
    return status::Found;
}
