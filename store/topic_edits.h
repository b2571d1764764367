#pragma once
// The changes a user makes to their own topics, with their checks, the order of
// the checks and the messages: one home for the reader's Topics dialogs and
// velumi-cli's mytopic. Each edit checks what it was given, asks the user where
// a change needs a Yes, makes the change through UserTopics and says what to
// tell the user and which field that is about; showing it is the front end's.

#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/reference.h"

class Bible;
class UserTopics;

namespace topic_edits {

// The field of the dialog that a message is about (the focus goes there).
enum class Field { Topic, NewName, Book, Chapter, Verse, References };

struct Outcome {
    enum class Kind {
        Done,       // made; message (if any) says so
        Refused,    // a check said no; message says why (empty when already shown)
        Failed,     // the store did not make the change; reason is the store's
        Cancelled,  // the user answered No
    };
    Kind kind = Kind::Done;
    Field field = Field::Topic;
    std::string message;
    std::string reason;
    // Insert Verse made the topic as well as its first verse.
    bool madeTopic = false;

    bool done() const { return kind == Kind::Done; }
};

// Asks a Yes/No question of the user; true on Yes.
using Question = std::function<bool(const std::string& question)>;

Outcome insertTopic(UserTopics& topics, const std::string& name);
Outcome renameTopic(UserTopics& topics, const std::string& oldName, const std::string& newName);
Outcome deleteTopic(UserTopics& topics, const std::string& name, const Question& ask);
// book 0 is no book; chapter and verse as typed (0 when not given). A reference
// the version does not have is reported through owner's message box, as the
// reference row reports it.
Outcome insertVerse(Bible& bible, MessageOwner owner, const std::string& topic, int book,
                    int chapter, int verse, const Question& ask);
// Adds several verses of the version (each checked to be there) to a topic in
// one change, asking as insertVerse does when the topic is new; the verses
// the topic holds already are passed over and named.
Outcome insertVerses(Bible& bible, const std::string& topic, const std::vector<Reference>& refs,
                     const Question& ask);
// refText is a reference as formatReference writes it ("John 3:16").
Outcome deleteVerse(Bible& bible, const std::string& topic, const std::string& refText);

}  // namespace topic_edits
