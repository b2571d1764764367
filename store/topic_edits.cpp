/*
 * Turns one requested edit of the user's topics into an Outcome that carries a kind, a field and a
 * message. Empty input, and a new or target topic name that is too long, are turned away before
 * the store is touched. A lookup then sorts the topic into found, missing or unreadable, and only
 * after that come any question and the single UserTopics call that makes the change. When a store
 * call returns false, lastError() or verseWasHeld() tells why, so both are read before another
 * operation on the same UserTopics.
 */
#include "store/topic_edits.h"

#include <algorithm>

#include "common/data_format.h"
#include "store/bible.h"
#include "store/reference_checks.h"
#include "store/reference_text.h"
#include "store/user_topics.h"

namespace topic_edits {

namespace {

using Kind = Outcome::Kind;

// The reason stays empty here: the store reported no error, so the message alone must explain the
// refusal.
Outcome refused(Field field, std::string message) {
    return {Kind::Refused, field, std::move(message), {}};
}

// Takes the store's error text at the moment of the call. Call it straight after the operation
// that failed, because UserTopics clears its status when the next one begins.
Outcome failed(const UserTopics& topics, Field field, std::string message) {
    return {Kind::Failed, field, std::move(message), topics.lastError()};
}

// The message may be left empty, as the topic edits do; the verse edits pass a text that names
// what was changed.
Outcome done(Field field, std::string message = {}) {
    return {Kind::Done, field, std::move(message), {}};
}

Outcome cancelled(Field field) {
    return {Kind::Cancelled, field, {}, {}};
}

// The topic fields take at most 30 characters; a longer name (typed where no
// field limits it) is refused rather than cut, so that no topic is made or
// changed under a name not asked for.
bool tooLong(const std::string& name) {
    // A name of exactly MaxTopicName still passes; only a longer one is refused.
    return name.size() > MaxTopicName;
}

Outcome nameTooLong(Field field, const std::string& name) {
    // Quoted shortened: a long name must not push the message's words out.
    return refused(field,
                   quotedText(name) + " is longer than 30 characters, the most a topic name holds");
}

// Unreadable is kept apart from Missing so that a read error is not taken for a free name:
// insertTopic would go on to add, and insertVerse would offer to make a topic that may exist.
enum class Lookup { Found, Missing, Unreadable };

// Whether the user topics hold a topic of this name (any letter case).
Lookup lookUp(UserTopics& topics, const std::string& name, RefList& verses) {
    // A false result has two meanings, told apart below by the error text: with none the topic is
    // simply not there, with one the read went wrong.
    if (topics.getVerses(name, verses)) {
        return Lookup::Found;
    }
    return topics.lastError().empty() ? Lookup::Missing : Lookup::Unreadable;
}

// The same without reading the topic's verses.
Lookup topicLookUp(UserTopics& topics, const std::string& name) {
    if (topics.hasTopic(name)) {
        return Lookup::Found;
    }
    return topics.lastError().empty() ? Lookup::Missing : Lookup::Unreadable;
}

// Must directly follow the lookup that gave Unreadable, since failed() picks up that lookup's
// error.
Outcome unreadable(const UserTopics& topics, Field field, const std::string& name) {
    return failed(topics, field, name + " could not be read from the user topics file");
}

Outcome notInFile(Field field, const std::string& name) {
    return refused(field, name + " is not in the user topics file");
}

}  // namespace

// Here Missing is the good case: the switch returns for the other two results and falls out to the
// add.
Outcome insertTopic(UserTopics& topics, const std::string& name) {
    if (name.empty()) {
        return refused(Field::Topic, "Topic Name not specified");
    }
    if (tooLong(name)) {
        return nameTooLong(Field::Topic, name);
    }
    RefList verses;
    // The verses read here are not used; the call only settles whether the name is taken.
    switch (lookUp(topics, name, verses)) {
        case Lookup::Unreadable:
            return unreadable(topics, Field::Topic, name);
        case Lookup::Found:
            return refused(Field::Topic, name + " already is in the user topics file");
        case Lookup::Missing:
            break;
    }
    if (!topics.addTopic(name)) {
        return failed(topics, Field::Topic, name + " could not be added to the user topics file");
    }
    return done(Field::Topic);
}

Outcome renameTopic(UserTopics& topics, const std::string& oldName, const std::string& newName) {
    if (oldName.empty()) {
        return refused(Field::Topic, "Old Name not specified");
    }
    if (newName.empty()) {
        return refused(Field::NewName, "New Name not specified");
    }
    // Only the new name is held to the limit; the old one just has to be found.
    if (tooLong(newName)) {
        return nameTooLong(Field::NewName, newName);
    }
    RefList verses;
    // The new name is looked up before the old one, so when the new name is taken and the old one
    // is missing, the message is about the new name. The two lookups want opposite answers:
    // Missing here, Found for the old name.
    switch (lookUp(topics, newName, verses)) {
        case Lookup::Unreadable:
            return unreadable(topics, Field::NewName, newName);
        case Lookup::Found:
            return refused(Field::NewName, newName + " already is in the user topics file");
        case Lookup::Missing:
            break;
    }
    switch (lookUp(topics, oldName, verses)) {
        case Lookup::Unreadable:
            return unreadable(topics, Field::Topic, oldName);
        case Lookup::Missing:
            return notInFile(Field::Topic, oldName);
        case Lookup::Found:
            break;
    }
    if (!topics.renameTopic(oldName, newName)) {
        return failed(topics, Field::NewName,
                      oldName + " could not be renamed in the user topics file");
    }
    return done(Field::Topic);
}

Outcome deleteTopic(UserTopics& topics, const std::string& name, const Question& ask) {
    if (name.empty()) {
        return refused(Field::Topic, "Topic Name not specified");
    }
    RefList verses;
    // Looked up before the question, so the user is not asked to confirm deleting a topic that is
    // absent or cannot be read.
    switch (lookUp(topics, name, verses)) {
        case Lookup::Unreadable:
            return unreadable(topics, Field::Topic, name);
        case Lookup::Missing:
            return notInFile(Field::Topic, name);
        case Lookup::Found:
            break;
    }
    if (!ask("Are you sure you want to delete " + name + "?")) {
        return cancelled(Field::Topic);
    }
    if (!topics.deleteTopic(name)) {
        return failed(topics, Field::Topic,
                      name + " could not be deleted from the user topics file");
    }
    return done(Field::Topic);
}

Outcome insertVerse(Bible& bible, MessageOwner owner, const std::string& topic, int book,
                    int chapter, int verse, const Question& ask) {
    if (topic.empty()) {
        return refused(Field::Topic, "Topic not specified");
    }
    // Zero stands for a field not filled in. Testing book, chapter and verse one by one gives each
    // its own message and focus, before the reference is checked as a whole.
    if (book == 0) {
        return refused(Field::Book, "Book not specified");
    }
    if (chapter == 0) {
        return refused(Field::Chapter, "Chapter not specified");
    }
    if (verse == 0) {
        return refused(Field::Verse, "Verse not specified");
    }
    Reference ref;
    // Fills ref, which everything below uses in place of the typed numbers.
    if (!checkTypedReference(bible, owner, book, chapter, verse, ref)) {
        return refused(Field::Book, {});  // the check has said why
    }
    if (tooLong(topic)) {
        return nameTooLong(Field::Topic, topic);
    }
    // Whether the topic holds the verse is found inside the change itself, so
    // that two programs adding it at once store it once, and a long topic is
    // not read twice.
    UserTopics& topics = bible.userTopics();
    // Settles only which store call is made and whether the user is asked first.
    const Lookup found = topicLookUp(topics, topic);
    if (found == Lookup::Unreadable) {
        return unreadable(topics, Field::Topic, topic);
    }
    const std::string refText = formatReference(bible, ref);
    if (found == Lookup::Missing) {
        if (!ask("Add " + topic + " to the user topics file?")) {
            return cancelled(Field::Topic);
        }
    }
    // A new topic and its first verse are made together or not at all.
    if (found == Lookup::Found ? !topics.addVerse(topic, ref)
                               : !topics.addTopicAndVerse(topic, ref)) {
        // A false return covers both a verse already in the topic and a real failure. The held
        // case is tested first and becomes a refusal, as nothing went wrong in the store.
        if (topics.verseWasHeld()) {
            return refused(Field::Book, refText + " already associated with " + topic);
        }
        // The focus goes to the book when the topic was there, and to the topic when it was to be
        // made along with the verse.
        return failed(topics, found == Lookup::Found ? Field::Book : Field::Topic,
                      refText + " could not be added to " + topic);
    }
    if (found == Lookup::Missing) {
        Outcome made = done(Field::Book, refText + " added.");
        made.madeTopic = true;
        return made;
    }
    return done(Field::Book, refText + " added.");
}

Outcome insertVerses(Bible& bible, const std::string& topic, const std::vector<Reference>& refs,
                     const Question& ask) {
    if (topic.empty()) {
        return refused(Field::Topic, "Topic not specified");
    }
    // Also guards the front() and back() calls below, which need at least one reference.
    if (refs.empty()) {
        return refused(Field::Verse, "Verse not specified");
    }
    if (tooLong(topic)) {
        return nameTooLong(Field::Topic, topic);
    }
    UserTopics& topics = bible.userTopics();
    const Lookup found = topicLookUp(topics, topic);
    if (found == Lookup::Unreadable) {
        return unreadable(topics, Field::Topic, topic);
    }
    // The question is asked only for a missing topic, as && stops at the first false; for a topic
    // that is there the verses are added without asking.
    if (found == Lookup::Missing && !ask("Add " + topic + " to the user topics file?")) {
        return cancelled(Field::Topic);
    }
    // Names the first and last reference in the order given, for example "John 3:16 to John 3:20";
    // gaps between them do not show.
    const std::string span =
        formatReference(bible, refs.front()) + " to " + formatReference(bible, refs.back());
    std::size_t added = 0;
    // One call serves both a new and an existing topic, and reports in added how many verses were
    // stored.
    if (!topics.addVerses(topic, refs, true, added)) {
        if (topics.verseWasHeld()) {
            return refused(Field::Book, span + " already associated with " + topic);
        }
        return failed(topics, Field::Book, span + " could not be added to " + topic);
    }
    // With five references of which three were new, the text reads "3 verses of John 3:16 to John
    // 3:20 added. 2 already associated with" and the topic; with one new it says "1 verse".
    std::string message =
        std::to_string(added) + (added == 1 ? " verse" : " verses") + " of " + span + " added.";
    // Some verses held already is still Done, with the rest counted here. The comparison also
    // keeps the unsigned subtraction from wrapping.
    if (added < refs.size()) {
        message +=
            " " + std::to_string(refs.size() - added) + " already associated with " + topic + ".";
    }
    Outcome made = done(Field::Book, message);
    // Rests on the lookup made before the change: the topic counts as made when it was missing
    // then.
    made.madeTopic = found == Lookup::Missing;
    return made;
}

Outcome deleteVerse(Bible& bible, const std::string& topic, const std::string& refText) {
    if (topic.empty()) {
        return refused(Field::Topic, "Topic not specified");
    }
    if (refText.empty()) {
        return refused(Field::References, "Verse not specified");
    }
    Reference ref;
    // Text that parses but leaves the verse at 0 is refused as well, since a single verse must be
    // named for deletion.
    if (!bible.parseReference(ref, refText) || ref.verse == 0) {
        return refused(Field::References, quotedText(refText) + " is not a valid reference");
    }
    UserTopics& topics = bible.userTopics();
    switch (topicLookUp(topics, topic)) {
        case Lookup::Unreadable:
            return unreadable(topics, Field::Topic, topic);
        case Lookup::Missing:
            return notInFile(Field::Topic, topic);
        case Lookup::Found:
            break;
    }
    // Messages from here on use the reference as formatReference writes it, not as the user typed
    // it.
    const std::string reference = formatReference(bible, ref);
    if (!topics.deleteVerse(topic, ref)) {
        return failed(topics, Field::References, reference + " could not be deleted from " + topic);
    }
    // The delete also returns true when the topic did not hold the verse, so verseWasHeld()
    // decides between "deleted" and a refusal. In the insert functions the same flag is read after
    // a false return instead.
    if (!topics.verseWasHeld()) {
        return refused(Field::References, reference + " is not associated with " + topic);
    }
    return done(Field::References, reference + " deleted.");
}

}  // namespace topic_edits
