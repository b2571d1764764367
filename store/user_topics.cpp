// The user topics' record file and index: opening, creating and closing the
// pair, and the topic and verse operations over the linked records. How a
// change is locked, journaled and written is in user_topics_change.cpp.

#include "store/user_topics.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <numeric>
#include <thread>

#include "common/util.h"
#include "store/user_topics_internal.h"

using topics_text::exists;
using topics_text::format;
using topics_text::lockWaitMs;

namespace {

std::string recordPathOf(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTL");
}

std::string indexPathOf(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTX");
}

int indexMode(bool readOnly, const std::string& path) {
    return (readOnly ? KfReadOnly : KfReadWrite) + (lockingAvailable(path) ? KfShared : 0);
}

// The key as the index shows it: at most IndexKeyLength characters, trailing
// blanks cut.
std::string shownKey(std::string key) {
    if (key.size() > IndexKeyLength) {
        key.resize(IndexKeyLength);
    }
    key.resize(static_cast<std::size_t>(trimmedLength(key)));
    return key;
}

}  // namespace

UserTopics::~UserTopics() {
    close();
}

// ---- the pair of files ----

namespace {

// The scratch names under which create() makes each file before it links it
// into place: ".velumi-PID.UTL" and ".velumi-PID.UTX" beside the pair.
constexpr std::string_view ScratchStem = ".velumi-";

std::string scratchPath(const std::string& path, std::string_view extension) {
    std::string scratch = path;
    replaceFileName(scratch,
                    std::string(ScratchStem) + std::to_string(::getpid()) + std::string(extension));
    return scratch;
}

// Whether only its owner, this user, can make and remove files in dir: then
// the journal's file may be kept between changes.
bool onlyOwnerWrites(const std::string& dir) {
    struct stat st = {};
    return ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Moves a finished scratch file to its name; fails rather than replace a file
// that is there.
bool linkIntoPlace(const std::string& scratch, const std::string& path) {
    bool ok = ::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) {
        ok = ::link(scratch.c_str(), path.c_str()) == 0;  // a file system without it
    }
    ::unlink(scratch.c_str());
    return ok;
}

// Holds a lock on a directory for as long as it lives: the programs that make
// the pair there exclude each other with it. A file system that keeps no such
// locks is used without.
class DirectoryLock {
  public:
    DirectoryLock(const std::string& dir, int waitMs) {
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return;  // no locks here
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                busy_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
};

std::string directoryOf(const std::string& path) {
    std::string dir = path;
    replaceFileName(dir, ".");
    return dir;
}

// A process that is gone for certain: kill() finds no such process.
bool processGone(long pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The number that digits spell, or -1.
long number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) {
        return -1;
    }
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

// The process that made a scratch file of ours, by its name; -1 for any other
// name or a size ours never have. Ours: ".velumi-PID.UTL", ".velumi-PID.UTX"
// (and SQLite's ".velumi-PID.UTX-journal"), and the probes'
// "deleteme-PID-N.dat" and "deleteme-PID-N.del".
long scratchOwner(std::string_view name, std::int64_t size) {
    if (name.starts_with(ScratchStem)) {
        std::string_view rest = name.substr(ScratchStem.size());
        std::size_t dot = rest.find('.');
        std::string_view kind = dot == std::string_view::npos ? "" : rest.substr(dot);
        const std::int64_t most = kind == ".UTL" ? static_cast<std::int64_t>(utl::HeaderSize)
                                  : kind == ".UTX" || kind == ".UTX-journal" ? 1 << 20
                                                                             : -1;
        return size <= most ? number(rest.substr(0, dot)) : -1;
    }
    if (name.starts_with("deleteme-") && size <= 5 &&
        (name.ends_with(".dat") || name.ends_with(".del"))) {
        std::string_view rest = name.substr(9, name.size() - 13);
        std::size_t dash = rest.find('-');
        if (dash != std::string_view::npos && number(rest.substr(dash + 1)) >= 0) {
            return number(rest.substr(0, dash));
        }
    }
    return -1;
}

}  // namespace

void UserTopics::removeStaleScratch() {
    // Only files of our own scratch names, regular, small, this user's, at
    // least a minute old and made by a process that is gone; never anything else.
    const std::string dir = directoryOf(recordPath_);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    const int dirFd = ::dirfd(d);
    const auto now = std::chrono::system_clock::now();
    while (dirent* entry = ::readdir(d)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(ScratchStem) && !name.starts_with("deleteme-")) {
            continue;
        }
        struct stat st = {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            continue;
        }
        const auto made = std::chrono::system_clock::from_time_t(st.st_mtime);
        if (now - made < std::chrono::minutes(1)) {
            continue;
        }
        long pid = scratchOwner(name, st.st_size);
        if (pid > 0 && pid != ::getpid() && processGone(pid)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(d);
}

bool UserTopics::create(const std::string& baseName) {
    const std::string record = recordPathOf(baseName);
    const std::string index = indexPathOf(baseName);
    if (dirReadOnly(record) == 1) {
        return false;
    }
    DirectoryLock lock(directoryOf(record), lockWaitMs());
    if (lock.busy()) {
        return false;
    }
    if (exists(record)) {
        return true;  // another program made the pair meanwhile; open() tells the rest
    }
    keyed::Result result;
    if (exists(index)) {
        // Only an index without topics is taken over: one whose creation was
        // cut off before its record file was made.
        auto h = keyed::KeyedFile::open(index, KfReadWrite, result);
        if (!h) {
            return false;
        }
        std::string key;
        std::uint32_t value = 0;
        int rc = h->first(key, value).status;
        bool hasEmpty = rc == 0 && key.empty();
        if (hasEmpty) {
            rc = h->next(key, value).status;
        }
        if (rc != KfNotFound || (!hasEmpty && h->insert("", 0).status < 0)) {
            return false;
        }
        if (h->flush().status < 0) {
            return false;
        }
    } else {
        // Made whole under a scratch name and moved to its name, which never
        // replaces an index that is there.
        const std::string scratch = scratchPath(index, ".UTX");
        ::unlink(scratch.c_str());  // ours: this process's number
        bool made = keyed::KeyedFile::create(scratch, IndexKeyLength).status == 0;
        if (made) {
            auto h = keyed::KeyedFile::open(scratch, KfReadWrite, result);
            made = h && h->insert("", 0).status >= 0 && h->flush().status >= 0;
        }
        if (!made || !linkIntoPlace(scratch, index)) {
            ::unlink(scratch.c_str());
            return false;
        }
    }

    // The record file comes last and whole: written under a scratch name and
    // linked to its name, which fails rather than replace a file made meanwhile.
    const std::string scratch = scratchPath(record, ".UTL");
    ::unlink(scratch.c_str());
    topics_io::File f;
    if (!f.create(scratch)) {
        return false;
    }
    auto bytes = utl::encode(utl::Header{});
    bool ok = f.writeAt(0, bytes.data(), bytes.size()) && f.sync();
    f.close();
    ok = ok && linkIntoPlace(scratch, record);
    ::unlink(scratch.c_str());
    int error = 0;
    return ok && topics_io::syncDirectoryOf(record, error);
}

bool UserTopics::open(const std::string& baseName, int waitMs) {
    close();
    status_ = Status();
    name_ = baseName.substr(0, 79);
    recordPath_ = recordPathOf(name_);
    indexPath_ = indexPathOf(name_);
    journalPath_ = makePath(name_, ".UTJ");
    readOnly_ = dirReadOnly(recordPath_) == 1;
    keepJournal_ = onlyOwnerWrites(where());
    const std::string kept = format(
        "The user topics are not available; their files are left as "
        "they are in %s.",
        where().c_str());
    if (!readOnly_) {
        removeStaleScratch();
    }
    bool haveIndex = exists(indexPath_);
    if (!exists(recordPath_)) {
        // Neither file: a new pair is made. An index alone may hold topics.
        if (haveIndex) {
            fail(StatusCode::Missing, format("The user topics file %s is missing. %s",
                                             recordPath_.c_str(), kept.c_str()));
        }
        return false;
    }
    if (!file_.open(recordPath_, readOnly_ ? O_RDONLY : O_RDWR)) {
        return fail(topics_text::codeOfError(file_.error()),
                    format("The user topics file %s cannot be opened: %s. %s", recordPath_.c_str(),
                           std::strerror(file_.error()), kept.c_str()));
    }
    if (!haveIndex) {
        file_.close();
        return fail(StatusCode::Missing, format("The user topics index %s is missing. %s",
                                                indexPath_.c_str(), kept.c_str()));
    }
    std::string key;
    std::uint32_t value = 0;
    keyed::Result result;
    index_ = keyed::KeyedFile::open(indexPath_, indexMode(readOnly_, indexPath_), result);
    if (index_) {
        result = index_->first(key, value);
    }
    if (result.status < 0) {
        index_.reset();
        file_.close();
        // Decided by the code: the text holds the path, which may hold any word.
        if (result.code == StatusCode::Busy || result.code == StatusCode::Locked) {
            return fail(StatusCode::Busy,
                        format("The user topics index %s is in use by another program. %s",
                               indexPath_.c_str(), kept.c_str()));
        }
        return fail(StatusCode::Damaged,
                    format("The user topics index %s is damaged: %s. %s", indexPath_.c_str(),
                           result.error.c_str(), kept.c_str()));
    }
    index_->flush();  // holds no read beyond this
    isOpen_ = true;
    bool intact = false;
    {
        Session session(*this, false, waitMs);
        intact = session.ok();
    }
    if (!intact) {
        Status reason = status_;
        close();
        status_ = std::move(reason);
        return false;
    }
    return true;
}

void UserTopics::close() {
    // Every change is on disk when it returns; the header in memory may be
    // older than the file's, so it is not written here.
    end();
    discard();
    journal_.close();
    if (isOpen_ && !readOnly_) {
        removeSettledJournal();
    }
    file_.close();
    image_.clear();
    checkedImage_.clear();
    checked_ = false;
    entries_.clear();
    entriesRead_ = false;
    if (index_) {
        index_->flush();
        index_.reset();
    }
    isOpen_ = false;
}

// ---- reading ----

std::int64_t UserTopics::maxChainLength() const {
    return std::max<std::int64_t>(fileSize() - utl::DataStart, 0) /
               static_cast<std::int64_t>(utl::VerseNodeSize) +
           1;
}

bool UserTopics::holds(std::int64_t offset, std::size_t n) const {
    return offset >= utl::DataStart && offset + static_cast<std::int64_t>(n) <= fileSize();
}

bool UserTopics::canAppend(std::size_t n) const {
    std::int64_t end = header_.endOffset;
    return end >= utl::DataStart && end <= std::max<std::int64_t>(fileSize(), utl::DataStart) &&
           end + static_cast<std::int64_t>(n) <= INT32_MAX;
}

bool UserTopics::hasKey(const std::string& key, std::uint32_t& value) {
    std::string found = key;
    return index_->find(found, value, false).status == 0 && found == key;
}

bool UserTopics::lookUp(std::string_view name, std::string& key, std::int32_t& record) {
    key = normalizeName(name);
    std::uint32_t value = 0;
    if (index_->find(key, value, false).status != 0) {
        return false;
    }
    key = shownKey(key);
    if (name.size() < key.size() || !equalNoCase(name.substr(0, key.size()), key)) {
        return false;
    }
    // The index's empty entry (value 0) is no topic; an entry that points
    // outside the records belongs to a damaged pair.
    record = static_cast<std::int32_t>(value);
    if (key.empty() && value == 0) {
        return false;
    }
    if (!holds(record, utl::TopicRecordSize)) {
        return fail(
            StatusCode::Damaged,
            format("The user topics file %s is damaged: the index entry of %s points at "
                   "%u, outside its records (the file holds %lld bytes).",
                   recordPath_.c_str(), key.c_str(), value, static_cast<long long>(fileSize())));
    }
    return true;
}

bool UserTopics::readChain(std::int32_t record, std::vector<std::int32_t>& nodes,
                           std::vector<utl::VerseNode>& values) {
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return false;
    }
    std::int64_t offset = utl::decodeTopicRecord(bytes).firstVerse;
    std::int64_t steps = maxChainLength();
    while (offset > 0) {
        std::uint8_t node[utl::VerseNodeSize];
        if (--steps < 0 || !holds(offset, utl::VerseNodeSize) ||
            !readAt(offset, node, sizeof node)) {
            return false;  // a chain that loops or leaves the file
        }
        nodes.push_back(static_cast<std::int32_t>(offset));
        values.push_back(utl::decodeVerseNode(node));
        offset = values.back().next;
    }
    return offset == 0;
}

bool UserTopics::listTopics(StringList& topics) {
    NameList names;
    const bool ok = listTopics(names);
    topics = names.toStrings();
    return ok;
}

bool UserTopics::listTopics(NameList& topics) {
    topics.clear();
    Session session(*this, false);
    if (!session.ok()) {
        return false;
    }
    const keyed::Result result = index_->keys(topics);
    const bool any = !topics.empty();
    if (any) {
        topics.erase(0, 1);  // the index's empty entry, no topic
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::string_view key = topics[i];
        if (key.size() > IndexKeyLength || (!key.empty() && key.back() == ' ')) {
            topics.replace(i, shownKey(std::string(key)));
        }
    }
    if (result.status >= 0) {
        return true;
    }
    return any && fail(result.code, format("The user topics index %s cannot be read: %s.",
                                           indexPath_.c_str(), result.error.c_str()));
}

bool UserTopics::hasTopic(std::string_view name) {
    Session session(*this, false);
    std::string key;
    std::int32_t record = 0;
    return session.ok() && lookUp(name, key, record);
}

bool UserTopics::getVerses(std::string_view name, RefList& refs) {
    refs.clear();
    Session session(*this, false);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(name, key, record)) {
        return false;
    }
    std::vector<std::int32_t> nodes;
    std::vector<utl::VerseNode> values;
    if (!readChain(record, nodes, values)) {
        return fail(StatusCode::Damaged,
                    format("The user topics file %s is damaged: the verses of %s cannot be read.",
                           recordPath_.c_str(), key.c_str()));
    }
    int skipped = 0;
    refs.reserve(values.size());
    for (const utl::VerseNode& v : values) {
        // A node of a damaged file may name no book, or chapter or verse 0.
        if (v.ref.book < utl::BibleBooks && v.ref.chapter > 0 && v.ref.verse > 0) {
            refs.push_back(v.ref);
        } else {
            ++skipped;
        }
    }
    std::sort(refs.begin(), refs.end());
    for (Reference& r : refs) {
        ++r.book;
    }
    if (skipped > 0) {
        // The verses that can be read are the answer; the words say what is missing.
        status_ = Status(StatusCode::Ok, format("The user topics file %s is damaged: %d verse(s) "
                                                "of %s name no verse of the Bible and are left out.",
                                                recordPath_.c_str(), skipped, key.c_str()));
    }
    return true;
}

// ---- changes ----

bool UserTopics::findVerse(std::int32_t record, Reference stored, std::int32_t& node,
                           std::int32_t& previous, bool& found) {
    found = false;
    previous = record;
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return false;
    }
    // One pass over the chain as the record file was read, without a read of
    // its own per node: a long topic costs a few cycles per verse.
    const bool inImage = writes_.empty();
    const auto* image = reinterpret_cast<const std::uint8_t*>(image_.data());
    const auto imageSize = static_cast<std::int64_t>(image_.size());
    const std::int64_t size = fileSize();
    constexpr auto NodeSize = static_cast<std::int64_t>(utl::VerseNodeSize);
    std::int64_t steps = maxChainLength();
    for (std::int64_t at = utl::decodeTopicRecord(bytes).firstVerse; at != 0;) {
        std::uint8_t copy[utl::VerseNodeSize];
        const std::uint8_t* n = copy;
        if (--steps < 0 || at < utl::DataStart || at + NodeSize > size) {
            return false;  // a chain that loops or leaves the file
        }
        if (inImage && at + NodeSize <= imageSize) {
            n = image + at;
        } else if (!readAt(at, copy, sizeof copy)) {
            return false;
        }
        if (n[4] == stored.book && n[5] == stored.chapter && n[6] == stored.verse) {
            found = true;
            node = static_cast<std::int32_t>(at);
            return true;
        }
        previous = static_cast<std::int32_t>(at);
        at = utl::getInt32(n);
        if (at < 0) {
            return false;
        }
    }
    return true;
}

bool UserTopics::appendTopic(std::string_view name, std::int32_t& record) {
    std::string newKey = normalizeName(name);
    std::uint32_t value = 0;
    if (hasKey(newKey, value)) {
        return false;  // the index holds the key under a name the look-up does not match
    }
    if (!canAppend(utl::TopicRecordSize)) {
        return fail(StatusCode::Damaged,
                    format("The user topics file %s is damaged: its end offset lies outside it.",
                           recordPath_.c_str()));
    }
    record = header_.endOffset;
    auto bytes = utl::encode(utl::TopicRecord{});
    writeAt(record, bytes.data(), bytes.size());
    indexOps_.push_back(IndexOp{true, newKey, static_cast<std::uint32_t>(record)});
    header_.endOffset += utl::TopicRecordSize;
    return true;
}

bool UserTopics::appendVerse(const std::string& key, std::int32_t record, Reference ref) {
    --ref.book;
    const std::string damaged =
        format("The user topics file %s is damaged: the verses of %s cannot be changed.",
               recordPath_.c_str(), key.c_str());
    std::int32_t held = 0, previous = 0;
    if (!findVerse(record, ref, held, previous, verseWasHeld_)) {
        return fail(StatusCode::Damaged, damaged);
    }
    if (verseWasHeld_) {
        return false;  // stored once, whoever else adds it at the same time
    }
    std::int32_t node = 0;
    if (header_.freeHead > 0) {
        std::uint8_t bytes[utl::VerseNodeSize];
        if (!holds(header_.freeHead, utl::VerseNodeSize) ||
            !readAt(header_.freeHead, bytes, sizeof bytes)) {
            return fail(StatusCode::Damaged, damaged);
        }
        node = header_.freeHead;
        header_.freeHead = utl::decodeVerseNode(bytes).next;
    } else {
        if (!canAppend(utl::VerseNodeSize)) {
            return fail(StatusCode::Damaged, damaged);
        }
        node = header_.endOffset;
        header_.endOffset += utl::VerseNodeSize;
    }
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return fail(StatusCode::Damaged, damaged);
    }
    utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
    if (topic.firstVerse != 0 && topic.lastVerse != 0 &&
        !holds(topic.lastVerse, utl::VerseNodeSize)) {
        return fail(StatusCode::Damaged, damaged);
    }
    std::int32_t oldLast = topic.firstVerse == 0 ? 0 : topic.lastVerse;
    if (topic.firstVerse == 0) {
        topic.firstVerse = node;
    }
    topic.lastVerse = node;
    auto recordBytes = utl::encode(topic);
    writeAt(record, recordBytes.data(), recordBytes.size());
    auto nodeBytes = utl::encode(utl::VerseNode{0, ref});
    writeAt(node, nodeBytes.data(), nodeBytes.size());
    if (oldLast != 0) {
        std::uint8_t link[4];
        utl::putInt32(link, node);
        writeAt(oldLast, link, sizeof link);
    }
    return true;
}

bool UserTopics::addTopic(std::string_view name) {
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok()) {
        return false;
    }
    if (lookUp(name, key, record)) {
        return true;
    }
    if (!status_.ok() || !appendTopic(name, record)) {
        return false;
    }
    writeHeader();
    return commit();
}

bool UserTopics::addVerse(std::string_view name, Reference ref) {
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(name, key, record) || !appendVerse(key, record, ref)) {
        return false;
    }
    writeHeader();
    return commit();
}

bool UserTopics::addTopicAndVerse(std::string_view name, Reference ref) {
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok()) {
        return false;
    }
    if (!lookUp(name, key, record)) {
        if (!status_.ok()) {
            return false;
        }
        key = normalizeName(name);
        if (!appendTopic(name, record)) {
            return false;
        }
    }
    if (!appendVerse(key, record, ref)) {
        return false;
    }
    writeHeader();
    return commit();
}

bool UserTopics::addVerses(std::string_view name, const std::vector<Reference>& refs,
                           bool makeTopic, std::size_t& added) {
    added = 0;
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok()) {
        return false;
    }
    if (!lookUp(name, key, record)) {
        if (!makeTopic || !status_.ok()) {
            return false;
        }
        key = normalizeName(name);
        if (!appendTopic(name, record)) {
            return false;
        }
    }
    for (Reference ref : refs) {
        if (appendVerse(key, record, ref)) {
            ++added;
        } else if (!verseWasHeld_) {
            return false;
        }
    }
    verseWasHeld_ = added == 0;
    if (added == 0) {
        return false;
    }
    writeHeader();
    return commit();
}

bool UserTopics::deleteVerse(std::string_view name, Reference ref) {
    --ref.book;
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(name, key, record)) {
        return false;
    }
    std::int32_t current = 0, previous = 0;
    if (!findVerse(record, ref, current, previous, verseWasHeld_)) {
        return fail(
            StatusCode::Damaged,
            format("The user topics file %s is damaged: the verses of %s cannot be changed.",
                   recordPath_.c_str(), key.c_str()));
    }
    if (!verseWasHeld_) {
        return true;  // the topic does not hold the verse
    }
    std::uint8_t node[utl::VerseNodeSize];
    readAt(current, node, sizeof node);
    utl::VerseNode found = utl::decodeVerseNode(node);
    std::uint8_t link[4];
    utl::putInt32(link, found.next);
    writeAt(previous, link, sizeof link);
    utl::putInt32(link, header_.freeHead);
    writeAt(current, link, sizeof link);
    header_.freeHead = current;
    writeHeader();

    std::uint8_t bytes[utl::TopicRecordSize];
    if (readAt(record, bytes, sizeof bytes)) {
        utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
        if (topic.lastVerse == current) {
            utl::putInt32(link, topic.firstVerse == 0 ? 0 : previous);
            writeAt(record + 4, link, sizeof link);
        }
    }
    return commit();
}

bool UserTopics::deleteTopic(std::string_view name) {
    Session session(*this, true);
    if (!session.ok()) {
        return false;
    }
    // The key decides first: a look-up that lands on another topic's key (a
    // stored "The go" for "the god") deletes nothing.
    std::string key = normalizeName(name);
    std::string stored;
    std::int32_t record = 0;
    if (!lookUp(key, stored, record) || stored != key) {
        return false;
    }
    std::vector<std::int32_t> nodes;
    std::vector<utl::VerseNode> values;
    if (!readChain(record, nodes, values)) {
        return fail(StatusCode::Damaged,
                    format("The user topics file %s is damaged: the verses of %s cannot be read.",
                           recordPath_.c_str(), key.c_str()));
    }
    // The verses are freed in the order of their references, the first node
    // of equal ones first, each onto the head of the free list.
    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a].ref < values[b].ref; });
    for (std::size_t i : order) {
        std::uint8_t link[4];
        utl::putInt32(link, header_.freeHead);
        writeAt(nodes[i], link, sizeof link);
        header_.freeHead = nodes[i];
    }
    if (!nodes.empty()) {
        auto empty = utl::encode(utl::TopicRecord{});
        writeAt(record, empty.data(), empty.size());
    }
    indexOps_.push_back(IndexOp{false, key, static_cast<std::uint32_t>(record)});
    writeHeader();
    return commit();
}

bool UserTopics::renameTopic(std::string_view oldName, std::string_view newName) {
    Session session(*this, true);
    std::string oldKey;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(oldName, oldKey, record)) {
        return false;
    }
    std::string newKey = normalizeName(newName);
    if (newKey == oldKey) {
        return true;
    }
    std::uint32_t taken = 0;
    if (hasKey(newKey, taken)) {
        return false;  // the new name is taken: the topic keeps its old one
    }
    auto value = static_cast<std::uint32_t>(record);
    indexOps_.push_back(IndexOp{false, oldKey, value});
    indexOps_.push_back(IndexOp{true, newKey, value});
    return commit();
}
