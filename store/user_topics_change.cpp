// The user topics' lock, their rollback journal and the writing of a change:
// each change is worked out in memory, then made whole or not at all.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <vector>

#include "common/util.h"
#include "store/user_topics.h"
#include "store/user_topics_internal.h"

using topics_text::exists;
using topics_text::format;

namespace {

// A change of another program takes milliseconds; this much waiting means it
// is stuck or holds the files on purpose.
int waitForLockMs = 5000;

// The record file is read whole at the start of each operation up to this
// size; a file larger than any the store makes is read where it is needed.
constexpr std::int64_t ImageLimit = std::int64_t{64} << 20;

// Writes closer than this are written as one, with the bytes between them.
constexpr std::int64_t SpanGap = 64;

bool isNoSpace(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

}  // namespace

namespace topics_text {

std::string format(const char* fmt, ...) {
    // As long as the text is: a message names paths, which may be long.
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    }
    va_end(again);
    return text;
}

StatusCode codeOfError(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return StatusCode::Full;
        case ENOENT:
            return StatusCode::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return StatusCode::Denied;
        case EAGAIN:
            return StatusCode::Busy;
        default:
            return StatusCode::IoError;
    }
}

bool exists(const std::string& path) {
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

int lockWaitMs() {
    return waitForLockMs;
}

}  // namespace topics_text

void UserTopics::setLockWait(int milliseconds) {
    waitForLockMs = milliseconds;
    // The index waits as long as the record file.
    keyed::setLockWait(milliseconds);
}

// ---- messages ----

std::string UserTopics::where() const {
    std::string dir = recordPath_;
    replaceFileName(dir, "");
    if (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir.empty() ? "." : dir;
}

bool UserTopics::fail(StatusCode code, std::string message) {
    status_ = Status(code, std::move(message));
    return false;
}

bool UserTopics::failWrite(int error) {
    if (isNoSpace(error)) {
        return fail(
            StatusCode::Full,
            format("There is not enough space on the disk for the user topics in %s. "
                   "Nothing was changed; free some space and try again.",
                   where().c_str()));
    }
    return fail(topics_text::codeOfError(error),
                format("The user topics in %s could not be written: %s. Nothing was changed.",
                       where().c_str(), std::strerror(error)));
}

bool UserTopics::failIndexRead(const keyed::Result& result) {
    const char* reason = result.error.empty() ? "unknown error" : result.error.c_str();
    return fail(result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
                format("The user topics index %s cannot be read: %s.", indexPath_.c_str(), reason));
}

bool UserTopics::failIndex(const keyed::Result& result) {
    if (result.code == StatusCode::Full) {
        return failWrite(ENOSPC);
    }
    const char* reason = result.error.empty() ? "unknown error" : result.error.c_str();
    return fail(result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
                format("The user topics index %s could not be changed: %s. Nothing was changed.",
                       indexPath_.c_str(), reason));
}

// ---- the lock, the header and the journal ----

bool UserTopics::begin(bool change, int waitMs) {
    status_ = Status();
    verseWasHeld_ = false;
    if (!isOpen_) {
        return false;
    }
    if (change && readOnly_) {
        return fail(
            StatusCode::Denied,
            format("The user topics in %s cannot be changed: the directory cannot be "
                   "written.",
                   where().c_str()));
    }
    bool exclusive = change;
    while (true) {
        int rc = file_.lock(exclusive, waitMs < 0 ? waitForLockMs : waitMs);
        if (rc == EAGAIN) {
            return fail(
                StatusCode::Busy,
                format("The user topics in %s are in use by another program. Nothing was "
                       "changed; try again in a moment.",
                       where().c_str()));
        }
        if (rc != 0 && rc != ENOLCK) {
            return fail(topics_text::codeOfError(rc),
                        format("The user topics in %s cannot be locked: %s.", where().c_str(),
                               std::strerror(rc)));
        }
        locked_ = rc == 0;  // a file system without locks: one program at a time
        if (!journalPending()) {
            break;
        }
        if (!exclusive && !readOnly_) {
            end();  // undoing the cut-off change needs the files alone
            exclusive = true;
            continue;
        }
        if (!recover()) {
            end();
            return false;
        }
        break;
    }
    if (!readRecordFile() || (change && !checkStructure())) {
        end();
        return false;
    }
    return true;
}

void UserTopics::end() {
    if (index_) {
        index_->flush();  // ends any read of the index this operation began
    }
    if (locked_) {
        file_.unlock();
        locked_ = false;
    }
}

bool UserTopics::readRecordFile() {
    recordSize_ = file_.size();
    if (recordSize_ < 0) {
        return fail(topics_text::codeOfError(file_.error()),
                    format("The user topics file %s cannot be read: %s.", recordPath_.c_str(),
                           std::strerror(file_.error())));
    }
    // One read for all that the operation needs.
    image_.resize(static_cast<std::size_t>(std::min(recordSize_, ImageLimit)));
    if (!file_.readAt(0, image_.data(), image_.size())) {
        image_.clear();
        return fail(topics_text::codeOfError(file_.error()),
                    format("The user topics file %s cannot be read: %s.", recordPath_.c_str(),
                           std::strerror(file_.error())));
    }
    if (recordSize_ < static_cast<std::int64_t>(utl::HeaderSize) ||
        utl::decodeHeader(reinterpret_cast<const std::uint8_t*>(image_.data())).magic !=
            utl::Magic) {
        return fail(
            StatusCode::Damaged,
            format("The user topics file %s is damaged: it is no user topics file. The "
                   "user topics are not available; their files are left as they are "
                   "in %s.",
                   recordPath_.c_str(), where().c_str()));
    }
    header_ = utl::decodeHeader(reinterpret_cast<const std::uint8_t*>(image_.data()));
    return true;
}

bool UserTopics::readEntries() {
    std::uint64_t version = 0;
    if (keyed::Result r = index_->version(version); r.status < 0) {
        return failIndexRead(r);
    }
    if (entriesRead_ && version == indexVersion_) {
        return true;  // nobody else changed the index: the entries in memory are its own
    }
    entries_.clear();
    checked_ = false;
    std::string key;
    std::uint32_t value = 0;
    keyed::Result r = index_->first(key, value);
    while (r.status == 0) {
        entries_.emplace(key, value);
        r = index_->next(key, value);
    }
    if (r.status < 0) {
        entries_.clear();
        entriesRead_ = false;
        return failIndexRead(r);
    }
    entriesRead_ = true;
    indexVersion_ = version;
    return true;
}

bool UserTopics::damaged(const std::string& where) {
    return fail(StatusCode::Damaged,
                format("The user topics file %s is damaged: %s. Nothing was changed.",
                       recordPath_.c_str(), where.c_str()));
}

bool UserTopics::checkStructure() {
    if (!readEntries()) {
        return false;
    }
    if (checked_ && image_ == checkedImage_) {
        return true;  // the files as this program last found them sound, or made them
    }
    const std::int64_t size = fileSize();
    const std::int64_t end = header_.endOffset;
    if (end < utl::DataStart || end > std::max<std::int64_t>(size, utl::DataStart)) {
        return damaged(format("its end offset %lld lies outside the file of %lld bytes",
                              static_cast<long long>(end), static_cast<long long>(size)));
    }
    // Every byte from DataStart to the end offset belongs to one record at most.
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(end - utl::DataStart));
    auto claim = [&](std::int64_t at, std::size_t n) {
        if (at < utl::DataStart || at + static_cast<std::int64_t>(n) > end) {
            return false;
        }
        std::uint8_t* first = taken.data() + (at - utl::DataStart);
        if (std::any_of(first, first + n, [](std::uint8_t b) { return b != 0; })) {
            return false;
        }
        std::fill(first, first + n, std::uint8_t{1});
        return true;
    };
    auto place = [&](std::int64_t at, std::size_t n) {
        if (at < utl::DataStart) {
            return std::string("in the header");
        }
        if (at + static_cast<std::int64_t>(n) > end) {
            return format("beyond the records that end at %lld", static_cast<long long>(end));
        }
        return std::string("inside another record");
    };
    for (const auto& [key, value] : entries_) {
        if (key.empty() && value == 0) {
            continue;  // the index's empty entry
        }
        if (!claim(value, utl::TopicRecordSize)) {
            return damaged(format("the index entry of %s points at %u, %s", key.c_str(), value,
                                  place(value, utl::TopicRecordSize).c_str()));
        }
        std::uint8_t bytes[utl::TopicRecordSize];
        readAt(value, bytes, sizeof bytes);
        const utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
        std::int64_t at = topic.firstVerse, last = 0;
        while (at != 0) {
            std::uint8_t node[utl::VerseNodeSize];
            if (!claim(at, utl::VerseNodeSize) || !readAt(at, node, sizeof node)) {
                return damaged(format("a verse of %s at %lld lies %s", key.c_str(),
                                      static_cast<long long>(at),
                                      place(at, utl::VerseNodeSize).c_str()));
            }
            last = at;
            at = utl::decodeVerseNode(node).next;
        }
        if (topic.firstVerse != 0 && topic.lastVerse != last) {
            return damaged(
                format("the last verse of %s is recorded at %d, but its verses end "
                       "at %lld",
                       key.c_str(), topic.lastVerse, static_cast<long long>(last)));
        }
    }
    for (std::int64_t at = header_.freeHead; at != 0;) {
        std::uint8_t node[utl::VerseNodeSize];
        if (!claim(at, utl::VerseNodeSize) || !readAt(at, node, sizeof node)) {
            return damaged(format("the free list's node at %lld lies %s",
                                  static_cast<long long>(at),
                                  place(at, utl::VerseNodeSize).c_str()));
        }
        at = utl::decodeVerseNode(node).next;
    }
    checkedImage_ = image_;
    checked_ = true;
    return true;
}

bool UserTopics::recover() {
    if (readOnly_) {
        return fail(
            StatusCode::Denied,
            format("A change to the user topics in %s was cut off and cannot be undone "
                   "while the directory cannot be written. The files are left as they "
                   "are.",
                   where().c_str()));
    }
    int error = 0;
    auto removeJournal = [&] {
        return (topics_io::removeFile(journalPath_, error) &&
                topics_io::syncDirectoryOf(journalPath_, error)) ||
               failWrite(error);
    };
    // Never through a link, never a FIFO or device: what is there under the
    // journal's name and is not a regular file was never written by a change.
    topics_io::File journalFile;
    if (!journalFile.open(journalPath_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) {
        if (journalFile.error() == ENOENT) {
            return true;
        }
        if (journalFile.error() == ELOOP) {
            return removeJournal();
        }
        return fail(topics_text::codeOfError(journalFile.error()),
                    format("The user topics journal %s cannot be read: %s.", journalPath_.c_str(),
                           std::strerror(journalFile.error())));
    }
    struct stat st = {};
    if (::fstat(journalFile.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        journalFile.close();
        return removeJournal();
    }
    std::int64_t size = journalFile.size();
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    if (size < 0 || !journalFile.readAt(0, bytes.data(), bytes.size())) {
        return fail(topics_text::codeOfError(journalFile.error()),
                    format("The user topics journal %s cannot be read: %s.", journalPath_.c_str(),
                           std::strerror(journalFile.error())));
    }
    journalFile.close();
    topics_journal::Journal journal;
    if (topics_journal::decode(bytes, journal)) {
        if (!journalFits(journal)) {
            return fail(
                StatusCode::Damaged,
                format("The user topics journal %s does not belong to %s: the file is not in a "
                       "state its change could leave. The user topics are not available; their "
                       "files are left as they are in %s.",
                       journalPath_.c_str(), recordPath_.c_str(), where().c_str()));
        }
        if (changeIsWhole(journal)) {
            // Its writes are all there: the change was made, and only the
            // journal's settling did not reach the disk.
            return removeJournal();
        }
        return rollBack(journal);
    }
    // Not whole: the change stopped while writing it, before touching the files.
    return removeJournal();
}

bool UserTopics::journalFits(const topics_journal::Journal& journal) {
    const std::int64_t current = file_.size();
    if (current < journal.recordSize) {
        return false;  // a change only ever grows the file
    }
    if (journal.version == 1) {
        // An earlier program's journal holds the old bytes only, and one of
        // its changes grew the file by a topic record and a node at most.
        if (current > journal.recordSize +
                          static_cast<std::int64_t>(utl::TopicRecordSize + utl::VerseNodeSize)) {
            return false;
        }
        for (const topics_journal::Region& r : journal.regions) {
            if (r.offset + static_cast<std::int64_t>(r.bytes.size()) > current) {
                return false;
            }
        }
        return true;
    }
    if (current > journal.sizeAfter) {
        return false;
    }
    // Each byte the change writes within the old file holds its old or its new
    // value (a write cut off or lost leaves the old one).
    for (const topics_journal::Region& r : journal.regions) {
        std::int64_t n =
            std::min<std::int64_t>(static_cast<std::int64_t>(r.bytes.size()), current - r.offset);
        if (n <= 0) {
            continue;
        }
        std::string now(static_cast<std::size_t>(n), '\0');
        if (!file_.readAt(r.offset, now.data(), now.size())) {
            return false;
        }
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] != r.bytes[i] && now[i] != r.after[i]) {
                return false;
            }
        }
    }
    for (const topics_journal::Key& k : journal.keys) {
        std::uint32_t value = 0;
        bool present = hasKey(k.key, value);
        bool before = present == k.present && (!present || value == k.value);
        bool after = present == k.presentAfter && (!present || value == k.valueAfter);
        if (!before && !after) {
            return false;
        }
    }
    return true;
}

bool UserTopics::changeIsWhole(const topics_journal::Journal& journal) {
    if (journal.version == 1 || file_.size() != journal.sizeAfter) {
        return false;  // an earlier program's journal holds no bytes after the change
    }
    for (const topics_journal::Region& r : journal.regions) {
        std::string now(r.after.size(), '\0');
        if (!file_.readAt(r.offset, now.data(), now.size()) || now != r.after) {
            return false;
        }
    }
    for (const topics_journal::Key& k : journal.keys) {
        std::uint32_t value = 0;
        const bool present = hasKey(k.key, value);
        if (present != k.presentAfter || (present && value != k.valueAfter)) {
            return false;
        }
    }
    return true;
}

bool UserTopics::rollBack(const topics_journal::Journal& journal) {
    // Whatever this program knew of the files may be what is being undone.
    checked_ = false;
    entriesRead_ = false;
    std::int64_t current = file_.size();
    for (const topics_journal::Region& r : journal.regions) {
        if (!file_.writeAt(r.offset, r.bytes.data(), r.bytes.size())) {
            return failWrite(file_.error());
        }
    }
    if ((current > journal.recordSize && !file_.truncate(journal.recordSize)) || !file_.sync()) {
        return failWrite(file_.error());
    }
    bool indexChanged = false;
    for (const topics_journal::Key& k : journal.keys) {
        std::uint32_t value = 0;
        bool present = hasKey(k.key, value);
        if (present == k.present && (!present || value == k.value)) {
            continue;
        }
        keyed::Result r;
        if (present) {
            r = index_->remove(k.key, value);
        }
        if (r.status >= 0 && k.present) {
            r = index_->insert(k.key, k.value);
        }
        if (r.status < 0) {
            return failIndex(r);
        }
        indexChanged = true;
    }
    if (indexChanged) {
        if (keyed::Result r = index_->flush(); r.status < 0) {
            return failIndex(r);
        }
    }
    int error = 0;
    if (!topics_io::removeFile(journalPath_, error) ||
        !topics_io::syncDirectoryOf(journalPath_, error)) {
        return failWrite(error);
    }
    return true;
}

// ---- the journal's file ----
//
// Where only its owner can write the directory, the journal's file is kept
// from one change to the next: made once (its name synced into the directory),
// then written over in place and settled by zeroing it once its change is
// made. A change then syncs the journal once and the record file once, and
// never the directory, where making and removing a journal each time synced
// the directory twice more. Where others may write the directory, each change
// makes its journal new and removes it at the end, so that nobody meets a
// journal file of another user that they cannot remove.

bool UserTopics::journalPending() {
    struct stat st = {};
    if (::lstat(journalPath_.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        return true;  // no journal at all: recover() removes it
    }
    if (st.st_size < static_cast<off_t>(topics_journal::MarkSize)) {
        return false;  // empty, or cut off before its mark was written
    }
    char mark[topics_journal::MarkSize];
    topics_io::File f;
    if (!f.open(journalPath_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) ||
        !f.readAt(0, mark, sizeof mark)) {
        return true;  // recover() says why it cannot be read
    }
    return topics_journal::isMarked(mark);
}

bool UserTopics::holdJournal(int& error) {
    struct stat named = {};
    const bool there = ::lstat(journalPath_.c_str(), &named) == 0;
    if (keepJournal_ && there && S_ISREG(named.st_mode)) {
        auto isNamed = [&] {
            struct stat held = {};
            if (::fstat(journal_.fd(), &held) != 0 || held.st_dev != named.st_dev ||
                held.st_ino != named.st_ino || !S_ISREG(held.st_mode) || held.st_nlink != 1 ||
                held.st_uid != ::geteuid()) {
                return false;
            }
            journalSize_ = held.st_size;  // another program's change may have left another size
            return true;
        };
        if (journal_.isOpen() && isNamed()) {
            return true;
        }
        if (journal_.open(journalPath_, O_WRONLY | O_NOFOLLOW | O_NONBLOCK) && isNamed()) {
            return true;
        }
    }
    journal_.close();
    // Made new, never through a link or into another file: whatever else has
    // the name (it holds no change, or begin() would have undone it) goes first.
    if (there && !topics_io::removeFile(journalPath_, error)) {
        return false;
    }
    if (!journal_.create(journalPath_)) {
        error = journal_.error();
        return false;
    }
    journalSize_ = 0;
    if (!topics_io::syncDirectoryOf(journalPath_, error)) {
        dropJournal();
        return false;
    }
    return true;
}

bool UserTopics::writeJournal(const std::string& bytes, int& error) {
    if (!holdJournal(error)) {
        return false;
    }
    const auto size = static_cast<std::int64_t>(bytes.size());
    if ((journalSize_ <= size || journal_.truncate(size)) &&
        journal_.writeAt(0, bytes.data(), bytes.size()) && journal_.sync()) {
        journalSize_ = size;
        return true;
    }
    error = journal_.error();
    dropJournal();
    return false;
}

bool UserTopics::settleJournal(int& error) {
    if (!keepJournal_) {
        journal_.close();
        return topics_io::removeFile(journalPath_, error);
    }
    const std::string zeros(static_cast<std::size_t>(journalSize_), '\0');
    if (!journal_.writeAt(0, zeros.data(), zeros.size())) {
        error = journal_.error();
        return false;
    }
    return true;
}

void UserTopics::removeSettledJournal() {
    struct stat st = {};
    if (::lstat(journalPath_.c_str(), &st) != 0) {
        return;
    }
    // Under the lock, so that it is never the journal of a change running now;
    // when another program holds the files, the journal is left to it.
    const int rc = file_.lock(true, 0);
    if (rc != 0 && rc != ENOLCK) {
        return;
    }
    if (!journalPending()) {
        int ignored = 0;
        topics_io::removeFile(journalPath_, ignored);
    }
    if (rc == 0) {
        file_.unlock();
    }
}

void UserTopics::dropJournal() {
    journal_.close();
    int ignored = 0;
    topics_io::removeFile(journalPath_, ignored);
}

// ---- the pending change ----

std::int64_t UserTopics::fileSize() const {
    std::int64_t size = recordSize_;
    for (const Patch& p : writes_) {
        size = std::max(size, p.offset + static_cast<std::int64_t>(p.bytes.size()));
    }
    return size;
}

bool UserTopics::readStored(std::int64_t offset, void* data, std::size_t n) {
    auto* out = static_cast<char*>(data);
    std::memset(out, 0, n);
    std::int64_t fromFile = std::min(offset + static_cast<std::int64_t>(n), recordSize_) - offset;
    if (fromFile <= 0) {
        return true;
    }
    if (offset + fromFile <= static_cast<std::int64_t>(image_.size())) {
        std::memcpy(out, image_.data() + offset, static_cast<std::size_t>(fromFile));
        return true;
    }
    return file_.readAt(offset, out, static_cast<std::size_t>(fromFile));
}

bool UserTopics::readAt(std::int64_t offset, void* data, std::size_t n) {
    auto end = offset + static_cast<std::int64_t>(n);
    if (offset < 0 || end > fileSize() || !readStored(offset, data, n)) {
        return false;
    }
    auto* out = static_cast<char*>(data);
    for (const Patch& p : writes_) {
        std::int64_t from = std::max(offset, p.offset);
        std::int64_t to = std::min(end, p.offset + static_cast<std::int64_t>(p.bytes.size()));
        if (from < to) {
            std::memcpy(out + (from - offset), p.bytes.data() + (from - p.offset),
                        static_cast<std::size_t>(to - from));
        }
    }
    return true;
}

void UserTopics::writeAt(std::int64_t offset, const void* data, std::size_t n) {
    writes_.push_back(Patch{offset, std::string(static_cast<const char*>(data), n)});
}

void UserTopics::writeHeader() {
    auto bytes = utl::encode(header_);
    writeAt(0, bytes.data(), bytes.size());
}

void UserTopics::discard() {
    writes_.clear();
    indexOps_.clear();
}

// The change's writes as regions of the record file: writes that lie close
// together become one region (with the bytes between them as they are), each
// with the bytes before the change and after it.
bool UserTopics::regionsOfChange(std::vector<topics_journal::Region>& regions) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const Patch& p : writes_) {
        spans.emplace_back(p.offset, p.offset + static_cast<std::int64_t>(p.bytes.size()));
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + SpanGap) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    regions.clear();
    for (const auto& [from, to] : merged) {
        topics_journal::Region r;
        r.offset = from;
        r.after.assign(static_cast<std::size_t>(to - from), '\0');
        std::int64_t old = std::max<std::int64_t>(std::min(to, recordSize_) - from, 0);
        r.bytes.resize(static_cast<std::size_t>(old));
        if (old > 0 && !readStored(from, r.bytes.data(), r.bytes.size())) {
            return failWrite(file_.error());
        }
        std::copy(r.bytes.begin(), r.bytes.end(), r.after.begin());
        regions.push_back(std::move(r));
    }
    // The writes in their order, each into its region.
    for (const Patch& p : writes_) {
        auto it = std::upper_bound(
            regions.begin(), regions.end(), p.offset,
            [](std::int64_t at, const topics_journal::Region& r) { return at < r.offset; });
        topics_journal::Region& r = *std::prev(it);
        std::copy(p.bytes.begin(), p.bytes.end(),
                  r.after.begin() + static_cast<std::ptrdiff_t>(p.offset - r.offset));
    }
    return true;
}

// The order that makes a change whole: the journal of what it overwrites is on
// disk before anything else is written; then the record file (synced), then the
// index (committed). The change is then made: the journal is settled without a
// sync of its own, for a journal that a power loss brings back finds every
// write of its change in place and is only removed (the next change's journal
// sync puts the settling on disk anyway).
bool UserTopics::commit() {
    if (writes_.empty() && indexOps_.empty()) {
        return true;
    }
    // readAt() above reads the writes so far over the file; from here the
    // change is in these regions.
    const std::int64_t sizeAfter = fileSize();
    topics_journal::Journal journal;
    journal.recordSize = recordSize_;
    journal.sizeAfter = sizeAfter;
    if (!regionsOfChange(journal.regions)) {
        return false;
    }
    std::map<std::string, std::pair<bool, std::uint32_t>> keysAfter;
    for (const IndexOp& op : indexOps_) {
        auto seen = std::find_if(journal.keys.begin(), journal.keys.end(),
                                 [&](const topics_journal::Key& k) { return k.key == op.key; });
        if (seen == journal.keys.end()) {
            topics_journal::Key k;
            k.key = op.key;
            k.present = hasKey(op.key, k.value);
            journal.keys.push_back(std::move(k));
            seen = std::prev(journal.keys.end());
        }
        seen->presentAfter = op.insert;
        seen->valueAfter = op.insert ? op.value : 0;
    }

    int error = 0;
    if (!writeJournal(topics_journal::encode(journal), error)) {
        return failWrite(error);
    }

    // The header (at 0) is written last.
    // After a failure the change is undone and the failure's status kept:
    // each failure below sets the status first, then undoes.
    auto undo = [&] {
        const Status reason = status_;
        rollBack(journal);
        status_ = reason;
        return false;
    };
    for (std::size_t n = journal.regions.size(), i = 0; i < n; ++i) {
        const topics_journal::Region& r = journal.regions[(i + 1) % n];
        if (!file_.writeAt(r.offset, r.after.data(), r.after.size())) {
            failWrite(file_.error());
            return undo();
        }
    }
    if (!journal.regions.empty() && !file_.sync()) {
        failWrite(file_.error());
        return undo();
    }
    keyed::Result indexResult;
    for (const IndexOp& op : indexOps_) {
        indexResult = op.insert ? index_->insert(op.key, op.value) : index_->remove(op.key, op.value);
        if (indexResult.status < 0) {
            break;
        }
    }
    if (indexResult.status >= 0 && !indexOps_.empty()) {
        indexResult = index_->flush();
    }
    if (indexResult.status < 0) {
        failIndex(indexResult);
        return undo();
    }
    // SQLite removes its own journal at the commit without syncing the
    // directory: that removal must be on disk before ours, or a power loss
    // could keep its journal (which undoes the index) and lose ours (which
    // undoes the record file).
    if (!indexOps_.empty() && !topics_io::syncDirectoryOf(indexPath_, error)) {
        failWrite(error);
        return undo();
    }
    if (!settleJournal(error)) {
        failWrite(error);
        return undo();
    }
    // What this program now knows of the files: their new state, sound as the
    // state it changed was sound.
    image_.resize(static_cast<std::size_t>(std::min(sizeAfter, ImageLimit)));
    for (const topics_journal::Region& r : journal.regions) {
        std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(r.after.size()),
                                                ImageLimit - r.offset);
        if (n > 0) {
            std::memcpy(image_.data() + r.offset, r.after.data(), static_cast<std::size_t>(n));
        }
    }
    recordSize_ = sizeAfter;
    for (const IndexOp& op : indexOps_) {
        if (op.insert) {
            entries_[op.key] = op.value;
        } else {
            entries_.erase(op.key);
        }
    }
    if (checked_) {
        checkedImage_ = image_;
    }
    discard();
    return true;
}
