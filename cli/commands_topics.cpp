// mytopic: the user's own topics, changed through the same edits, checks and
// messages as the reader's Topics dialogs (store/topic_edits.h). A change that
// did not happen is never reported as made.

#include <string>

#include "cli/session.h"
#include "common/data_dirs.h"
#include "common/messages.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_parser.h"
#include "store/reference_text.h"
#include "store/topic_edits.h"
#include "store/user_topics.h"

namespace {

void say(const char* format, const std::string& a = {}) {
    showMessage(mainOwner(), MessageCaption, mb::Ok, format, a.c_str());
}

bool ask(const std::string& question) {
    return showMessage(mainOwner(), MessageCaption, mb::YesNo, "%s", question.c_str()) == mb::IdYes;
}

// The store's reason (a lock not had in time, a full disk, a damaged file).
int storeFailed(const UserTopics& topics) {
    if (!topics.lastError().empty()) {
        say("%s", topics.lastError());
    }
    return status::Nothing;
}

// What an edit says, on stderr: its message, then the store's reason for a
// change it did not make, each on its own line.
int report(const topic_edits::Outcome& outcome) {
    if (!outcome.message.empty()) {
        say("%s", outcome.message);
    }
    if (outcome.kind == topic_edits::Outcome::Kind::Failed && !outcome.reason.empty()) {
        say("%s", outcome.reason);
    }
    return outcome.done() ? status::Found : status::Nothing;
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
    if (reading ? !study_.userTopics().isOpen() : study_.userTopicsUnavailable()) {
        // Files held by another program are in use, nothing more.
        if (UserTopics::directory().empty()) {
            say("The user topics are not available: %s", NoUserDataDirText);
        } else if (!study_.userTopics().inUse()) {
            say("The user topics in %s are not available: their files cannot be opened or "
                "their directory cannot be written",
                UserTopics::directory());
        }
        return storeFailed(study_.userTopics());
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
    if (!study_.userTopics().listTopics(topics)) {
        return storeFailed(study_.userTopics());
    }
    std::string text;
    int printed = 0;
    for (const std::string& topic : topics) {
        if (!roomForMore(printed++)) {
            break;
        }
        appendName(text, "topic", topic);
    }
    out_ << text;
    return topics.empty() ? status::Nothing : status::Found;
}

int CliSession::topicShow(const std::string& name) {
    RefList refs;
    UserTopics& topics = study_.userTopics();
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
    int printed = 0;
    for (Reference ref : refs) {
        if (!roomForMore(printed++)) {
            break;
        }
        appendReference(text, ref);
    }
    out_ << text;
    return refs.empty() ? status::Nothing : status::Found;
}

int CliSession::topicAdd(const std::string& name) {
    return report(topic_edits::insertTopic(study_.userTopics(), name));
}

int CliSession::topicRename(const std::string& oldName, const std::string& newName) {
    return report(topic_edits::renameTopic(study_.userTopics(), oldName, newName));
}

int CliSession::topicDelete(const std::string& name) {
    return report(topic_edits::deleteTopic(study_.userTopics(), name, ask));
}

// The verses a reference names, read as read reads it and refused with the
// same message and status: status::Found with verses set, or the status.
int CliSession::versesNamed(const std::string& refText, std::vector<Reference>& verses) {
    TypedPassages typed = parsePassages(*bible_, refText);
    if (!typed) {
        showUnreadableReference(mainOwner(), refText, typed.reason);
        return status::Usage;
    }
    for (const Passage& passage : typed.passages) {
        if (!checkPassage(passage)) {
            return status::Nothing;
        }
    }
    verses = versesOfPassages(*bible_, typed.passages);
    return status::Found;
}

int CliSession::topicAddVerse(const std::string& name, const std::string& refText) {
    if (name.empty() || refText.empty()) {
        return report(topic_edits::insertVerse(*bible_, mainOwner(), name, refText.empty() ? 0 : 1,
                                               0, 0, ask));
    }
    TypedPassages typed = parsePassages(*bible_, refText);
    // A book or a chapter alone names no verse, as in the reader's Insert Verse.
    if (typed && typed.passages.size() == 1 &&
        (typed.passages.front().wholeBook || typed.passages.front().isOneChapter())) {
        const Passage& passage = typed.passages.front();
        return report(topic_edits::insertVerse(*bible_, mainOwner(), name, passage.first.book,
                                               passage.wholeBook ? 0 : passage.first.chapter, 0,
                                               ask));
    }
    std::vector<Reference> verses;
    if (int result = versesNamed(refText, verses); result != status::Found) {
        return result;
    }
    if (verses.size() == 1) {
        const Reference ref = verses.front();
        return report(topic_edits::insertVerse(*bible_, mainOwner(), name, ref.book, ref.chapter,
                                               ref.verse, ask));
    }
    // A range or list: every verse in one change.
    return report(topic_edits::insertVerses(*bible_, name, verses, ask));
}

int CliSession::topicDeleteVerse(const std::string& name, const std::string& refText) {
    std::vector<Reference> verses;
    TypedPassages typed = parsePassages(*bible_, refText);
    // A chapter alone is no verse of a topic: the list's own refusal says so.
    const bool chapterOnly = typed && typed.passages.size() == 1 &&
                             typed.passages.front().first.verse == 0 &&
                             typed.passages.front().last.verse == 0;
    if (!name.empty() && !refText.empty() && !chapterOnly) {
        if (int result = versesNamed(refText, verses); result != status::Found) {
            return result;
        }
    }
    if (verses.size() > 1) {
        say("%s names more than one verse; verses are removed one at a time", quotedText(refText));
        return status::Usage;
    }
    return report(topic_edits::deleteVerse(
        *bible_, name, verses.empty() ? refText : formatReference(*bible_, verses.front())));
}
