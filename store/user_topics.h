#pragma once
// The user's own topics: named lists of verses kept in a record file (".UTL",
// linked records, layout in docs/user-topics.md) and a keyed index (".UTX",
// normalised topic name -> offset of the topic's record). The files lie in
// directory(): the one rule for the reader and velumi-cli alike.
//
// UserTopics is the face of the parts that do the work: the topics directory
// (user_topics_directory: names, the lock of a new pair, scratch files), the
// change worked out in memory (user_topics_change), the journal on disk and
// recovery (user_topics_journal_file, its bytes user_topics_journal) and the
// structure check (user_topics_check). Each change runs as check -> change ->
// journal -> write -> sync.
//
// Several programs may use one pair of files at once. Each operation holds a
// lock on the record file while it runs and reads the files afresh under it; a
// change is written through a rollback journal (".UTJ"), so that it happens
// whole or not at all, also across a crash (undone at the next open or change).
//
// Operations return true for success; after a failure that is not a plain "no
// such topic", status() says why: a code to decide by and the words for the
// user. Topic names are at most IndexKeyLength (30) characters; each operation
// normalises the name it is given.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_format.h"
#include "common/keyed_file.h"
#include "common/keyed_file_store.h"
#include "common/reference.h"
#include "common/status.h"
#include "common/util.h"
#include "store/user_topics_change.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"
#include "store/user_topics_journal_file.h"
#include "store/utl_format.h"

class UserTopics final {
  public:
    UserTopics() = default;
    // Closes the files if they are open.
    ~UserTopics();
    UserTopics(const UserTopics&) = delete;
    UserTopics& operator=(const UserTopics&) = delete;

    // Where the user topics live, without a trailing '/': $VELUMI when it is set
    // (not empty); else the program's directory when it holds velumi.UTL (an
    // installation that keeps its topics there); else $XDG_DATA_HOME/versalume,
    // ~/.local/share/versalume when XDG_DATA_HOME is unset or not absolute.
    static std::string directory();
    // Makes directory() and its missing parents (mode 0700) unless it is there.
    // False when it cannot be made or is no directory; opening then says why.
    static bool makeDirectory();
    // The path of baseName's file with extension (".UTL", ".UTX", ".dat") in
    // directory(), baseName's own directory and extension dropped.
    static std::string makePath(std::string_view baseName, std::string_view extension);
    // The key of a topic name: blanks trimmed, lower case, the first letter of
    // the first occurrence of holy, spirit, christ, god, jesus, lord, epistles,
    // creator, father, man, heaven, son, satan raised when a boundary follows it,
    // then the first character raised ('human' -> 'HuMan').
    static std::string normalizeName(std::string_view name);
    // True when no scratch file can be made in the topics directory.
    static bool topicsDirReadOnly();
    // How long an operation waits for another program's change to end.
    static void setLockWait(int milliseconds);

    // Creates both files with no topics (a fresh record file is 18 bytes),
    // under a lock on the directory, so that programs starting at once make one
    // pair between them. True when the pair is there afterwards, made here or
    // by another program (open() then says whether it is whole). Never replaces
    // or changes a file that is there: false, with lastError() unchanged, when
    // the index holds topics but the record file is missing (an index left with
    // no topics by a creation that was cut off is taken over), and false when
    // the files cannot be made.
    bool create(const std::string& baseName);
    // Opens both files, read-only when their directory or the record file
    // cannot be written, and
    // finishes or undoes a change that a crash cut off; removes scratch files
    // that killed runs left beside them. False, with the reason in lastError(),
    // when the pair is missing, damaged or locked; the files are then left as
    // they are. waitMs: how long to wait for another program's change to end
    // (negative: as long as every operation waits).
    bool open(const std::string& baseName, int waitMs = -1);
    // Closes both files; nothing when not open. Every change is on disk already.
    void close();
    // Whether the user topics can be used: both files open and intact.
    bool isOpen() const { return isOpen_; }
    bool readOnly() const { return readOnly_; }
    // How the last operation went: Ok after one that worked or that found no
    // such topic (the words may then name verses of a damaged file that were
    // left out); else the code of the failure and its words for the user.
    const Status& status() const { return status_; }
    // How many times this object read the whole store to check its structure
    // before a change (for tests and benchmarks).
    int structureChecks() const { return structureChecks_; }
    // The words of status(); empty after one that worked or that found no
    // such topic.
    const std::string& lastError() const { return status_.message(); }
    // Whether the last operation failed only because another program held the
    // files for longer than the wait (status() Busy).
    bool inUse() const { return status_.is(StatusCode::Busy); }
    // Whether the topic of the last addVerse, addTopicAndVerse or deleteVerse
    // held the verse when the change began.
    bool verseWasHeld() const { return verseWasHeld_; }

    // The names of all topics in key order, trailing blanks removed.
    bool listTopics(StringList& topics);
    // The same names in one buffer, from one read of the index.
    bool listTopics(NameList& topics);
    // Empties a list from listTopics.
    static void freeTopics(StringList& topics) { topics.clear(); }
    // The topic's verses, sorted, books counted from 1. False (refs empty) when
    // the topic does not exist or its chain in the record file is damaged; a
    // node whose book lies outside the Bible's 66 books is left out and named
    // in lastError().
    bool getVerses(std::string_view name, RefList& refs);
    // Whether the topic exists; false with lastError() set when its entry is damaged.
    bool hasTopic(std::string_view name);
    // Adds a topic without verses; true when it exists already (any case).
    bool addTopic(std::string_view name);
    // Appends ref to an existing topic. False, changing nothing, when the
    // topic holds ref already (verseWasHeld(), lastError() empty): the check
    // is part of the locked change, so two programs adding one verse at once
    // store it once.
    bool addVerse(std::string_view name, Reference ref);
    // Adds the topic when it does not exist and appends ref to it, as one change:
    // after a failure or a crash there is neither a new topic nor the verse.
    // False, changing nothing, when the topic holds ref already.
    bool addTopicAndVerse(std::string_view name, Reference ref);
    // Appends each of refs that the topic does not hold yet, making the topic
    // first when makeTopic and it does not exist, as one change: after a
    // failure or a crash none of them is stored. added is how many were
    // appended; false, changing nothing, when the topic holds every one
    // already (verseWasHeld(), lastError() empty).
    bool addVerses(std::string_view name, const std::vector<Reference>& refs, bool makeTopic,
                   std::size_t& added);
    // Removes the first node of the topic holding ref; true also when there is none.
    bool deleteVerse(std::string_view name, Reference ref);
    // Removes a topic and all its verses; false, changing nothing, unless the
    // name's key is the topic's key.
    bool deleteTopic(std::string_view name);
    // Gives a topic a new name and keeps its verses; false, changing nothing,
    // when the new key is taken.
    bool renameTopic(std::string_view oldName, std::string_view newName);

  private:
    // Holds the lock for one operation and releases it at the end of the scope.
    class Session;

    // ---- one operation: lock, recover, read, check (user_topics.cpp) ----
    // Takes the lock (exclusive for a change), undoes a change cut off by a
    // crash and reads the record file afresh; a change first checks that the
    // structure it relies on is sound. False with status_ set.
    bool begin(bool change, int waitMs);
    void end();
    bool recover();
    bool readRecordFile();
    // The structure check, run only when the record file or the index changed
    // since it last found them sound, and then only when no change vouches
    // for the state they are in (vouched()).
    bool checkStructure();
    bool vouched();
    // Makes the pending change: journal, record file (synced), index, settle.
    bool commit();
    topics_journal::Target target();

    // ---- the topic and verse operations (user_topics_records.cpp) ----
    // The writes of a topic record appended for name, under the normalised key.
    bool appendTopic(std::string_view name, std::int32_t& record);
    // The writes that append ref to the topic whose record is at record.
    bool appendVerse(const std::string& key, std::int32_t record, Reference ref);
    void writeHeader();
    // The topic's stored key and the offset of its record; false when the
    // index holds no such topic or its entry points outside the record file.
    bool lookUp(std::string_view name, std::string& key, std::int32_t& record);
    // The verse's node in the topic's chain and the record or node before it.
    bool findVerse(std::int32_t record, Reference stored, std::int32_t& node,
                   std::int32_t& previous, bool& found);
    // Whether the index holds exactly key, and its value.
    bool hasKey(const std::string& key, std::uint32_t& value);
    bool canAppend(std::size_t n) const;
    std::int64_t maxChainLength() const;
    // The topic's chain of nodes in order; false when it loops or leaves the file.
    bool readChain(std::int32_t record, std::vector<std::int32_t>& nodes,
                   std::vector<utl::VerseNode>& values);
    // The key as the index shows it: at most IndexKeyLength characters,
    // trailing blanks cut.
    static std::string shownKey(std::string key);

    bool fail(StatusCode code, std::string message);
    bool fail(Status status);
    bool failWrite(int error);
    // The messages' name of the directory that holds the files.
    std::string where() const;

    std::string name_;
    std::string recordPath_;
    std::string indexPath_;
    std::string journalPath_;
    utl::Header header_;
    // The record file as read at the start of the operation, and the change
    // worked out over it.
    topics_change::Stored stored_;
    topics_change::Change change_{stored_};
    // The state of both files when the structure was last found sound: a
    // change on the same state need not check it again.
    bool checked_ = false;
    std::uint64_t checkedGeneration_ = 0;
    std::uint64_t checkedIndexVersion_ = 0;
    int structureChecks_ = 0;
    bool isOpen_ = false;
    bool readOnly_ = false;
    // Read-only because the record file cannot be written (not its directory).
    bool fileReadOnly_ = false;
    bool locked_ = false;
    bool verseWasHeld_ = false;
    Status status_;
    topics_io::File file_;
    topics_journal::JournalFile journal_;
    std::unique_ptr<keyed::KeyedFile> index_;
};
