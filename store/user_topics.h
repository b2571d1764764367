#pragma once
// The user's own topics: named lists of verses kept in a record file (".UTL",
// linked records, layout in docs/user-topics.md) and a keyed index (".UTX",
// normalised topic name -> offset of the topic's record). The files lie in the
// directory named by the environment variable VELUMI, else in programDir().
//
// Operations return true for success. Topic names are at most 30 characters;
// each operation normalises the name it is given (normalizeName).

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/keyed_file.h"
#include "common/reference.h"
#include "common/util.h"
#include "store/utl_format.h"

// Topic names and index keys are at most this long.
inline constexpr std::size_t MaxTopicName = 30;

class UserTopics {
  public:
    UserTopics() = default;
    // Closes the files if they are open.
    virtual ~UserTopics();
    UserTopics(const UserTopics&) = delete;
    UserTopics& operator=(const UserTopics&) = delete;

    // The path of baseName's file with extension (".UTL", ".UTX", ".dat"): the
    // directory from $VELUMI (or programDir()), baseName's own directory and
    // extension dropped.
    static std::string makePath(std::string_view baseName, std::string_view extension);
    // The key of a topic name: blanks trimmed, lower case, the first letter of
    // the first occurrence of holy, spirit, christ, god, jesus, lord, epistles,
    // creator, father, man, heaven, son, satan raised when a boundary follows it,
    // then the first character raised ('human' -> 'HuMan').
    static std::string normalizeName(std::string_view name);
    // True when a scratch file ("temp.dat") cannot be made in the topics directory.
    static bool topicsDirReadOnly();

    // Creates both files with no topics (a fresh record file is 18 bytes).
    // False when the directory cannot be written or the files cannot be made.
    virtual bool create(const std::string& baseName);
    // Opens both files; read-only when their directory cannot be written. False
    // when a file is missing or the record file is not one.
    virtual bool open(const std::string& baseName);
    // Writes the header back and closes both files; nothing when not open.
    virtual void close();
    bool isOpen() const { return isOpen_; }
    bool readOnly() const { return readOnly_; }

    // The names of all topics in key order, trailing blanks removed.
    virtual bool listTopics(StringList& topics);
    // Empties a list from listTopics.
    static void freeTopics(StringList& topics) { topics.clear(); }
    // The topic's verses, sorted, books counted from 1. False (refs empty) when
    // the topic does not exist or its chain in the record file is damaged.
    virtual bool getVerses(std::string_view name, RefList& refs);
    // Adds a topic without verses; true when it exists already (any case).
    virtual bool addTopic(std::string_view name);
    // Appends ref to an existing topic (no check for one it holds already).
    virtual bool addVerse(std::string_view name, Reference ref);
    // Removes the first node of the topic holding ref; true also when there is none.
    virtual bool deleteVerse(std::string_view name, Reference ref);
    // Removes a topic and all its verses.
    virtual bool deleteTopic(std::string_view name);
    // Gives a topic a new name and keeps its verses (the new name is not checked).
    virtual bool renameTopic(std::string_view oldName, std::string_view newName);

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) {
                std::fclose(f);
            }
        }
    };

    // The topic's stored key and the offset of its record; false when the
    // index holds no such topic or its entry points outside the record file.
    bool lookUp(std::string_view name, std::string& key, std::int32_t& record);
    bool modifiable() const { return isOpen_ && !readOnly_; }
    void writeHeader();
    bool readAt(std::int64_t offset, void* data, std::size_t n);
    bool writeAt(std::int64_t offset, const void* data, std::size_t n);
    std::int64_t fileSize();
    // Offsets that a damaged file may hold are checked before use, so that no
    // walk leaves the file or runs for ever and nothing is written outside it.
    bool holds(std::int64_t offset, std::size_t n);
    bool canAppend(std::size_t n);
    std::int64_t maxChainLength();

    std::string name_;
    utl::Header header_;
    // The header bytes as last read from or written to the file.
    std::array<std::uint8_t, utl::HeaderSize> headerOnDisk_{};
    bool isOpen_ = false;
    bool readOnly_ = false;
    std::unique_ptr<std::FILE, FileCloser> file_;
    KfHandle index_ = KfClosed;
};
