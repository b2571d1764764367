// The user topics' lock, their rollback journal and the writing of a change:
// each change is worked out in memory, then made whole or not at all.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "common/util.h"
#include "store/user_topics.h"
#include "store/user_topics_internal.h"

using topics_text::exists;
using topics_text::format;

namespace {

// A change of another program takes milliseconds; this much waiting means it
// is stuck or holds the files on purpose.
int lockWaitMs = 5000;

bool isNoSpace(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

// SQLite's text for a full disk; the keyed-file library passes it on.
bool saysFull(const char* text) {
    return std::strstr(text, "full") != nullptr;
}

}  // namespace

namespace topics_text {

std::string format(const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

bool exists(const std::string& path) {
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace topics_text

void UserTopics::setLockWait(int milliseconds) {
    lockWaitMs = milliseconds;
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

bool UserTopics::fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool UserTopics::failWrite(int error) {
    if (isNoSpace(error)) {
        return fail(
            format("There is not enough space on the disk for the user topics in %s. "
                   "Nothing was changed; free some space and try again.",
                   where().c_str()));
    }
    return fail(format("The user topics in %s could not be written: %s. Nothing was changed.",
                       where().c_str(), std::strerror(error)));
}

bool UserTopics::failIndex() {
    const char* reason = kfErrorText();
    if (saysFull(reason)) {
        return failWrite(ENOSPC);
    }
    return fail(format("The user topics index %s could not be changed: %s. Nothing was changed.",
                       indexPath_.c_str(), *reason ? reason : "unknown error"));
}

// ---- the lock, the header and the journal ----

bool UserTopics::begin(bool change) {
    kfSetStatus(0);
    lastError_.clear();
    if (!isOpen_) {
        return false;
    }
    if (change && readOnly_) {
        return fail(
            format("The user topics in %s cannot be changed: the directory cannot be "
                   "written.",
                   where().c_str()));
    }
    bool exclusive = change;
    while (true) {
        int rc = file_.lock(exclusive, lockWaitMs);
        if (rc == EAGAIN) {
            return fail(
                format("The user topics in %s are in use by another program. Nothing was "
                       "changed; try again in a moment.",
                       where().c_str()));
        }
        if (rc != 0 && rc != ENOLCK) {
            return fail(format("The user topics in %s cannot be locked: %s.", where().c_str(),
                               std::strerror(rc)));
        }
        locked_ = rc == 0;  // a file system without locks: one program at a time
        if (!exists(journalPath_)) {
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
    if (!readHeader()) {
        end();
        return false;
    }
    return true;
}

void UserTopics::end() {
    if (locked_) {
        file_.unlock();
        locked_ = false;
    }
}

bool UserTopics::readHeader() {
    recordSize_ = file_.size();
    std::uint8_t bytes[utl::HeaderSize];
    if (recordSize_ < 0) {
        return fail(format("The user topics file %s cannot be read: %s.", recordPath_.c_str(),
                           std::strerror(file_.error())));
    }
    if (recordSize_ < static_cast<std::int64_t>(utl::HeaderSize) ||
        !file_.readAt(0, bytes, sizeof bytes) || utl::decodeHeader(bytes).magic != utl::Magic) {
        return fail(
            format("The user topics file %s is damaged: it is no user topics file. The "
                   "user topics are not available; their files are left as they are "
                   "in %s.",
                   recordPath_.c_str(), where().c_str()));
    }
    header_ = utl::decodeHeader(bytes);
    return true;
}

bool UserTopics::recover() {
    if (readOnly_) {
        return fail(
            format("A change to the user topics in %s was cut off and cannot be undone "
                   "while the directory cannot be written. The files are left as they "
                   "are.",
                   where().c_str()));
    }
    topics_io::File journalFile;
    if (!journalFile.open(journalPath_, O_RDONLY)) {
        return journalFile.error() == ENOENT ||
               fail(format("The user topics journal %s cannot be read: %s.", journalPath_.c_str(),
                           std::strerror(journalFile.error())));
    }
    std::int64_t size = journalFile.size();
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    if (size < 0 || !journalFile.readAt(0, bytes.data(), bytes.size())) {
        return fail(format("The user topics journal %s cannot be read: %s.", journalPath_.c_str(),
                           std::strerror(journalFile.error())));
    }
    journalFile.close();
    topics_journal::Journal journal;
    if (topics_journal::decode(bytes, journal)) {
        return rollBack(journal);
    }
    // Not whole: the change stopped while writing it, before touching the files.
    int error = 0;
    if (!topics_io::removeFile(journalPath_, error) ||
        !topics_io::syncDirectoryOf(journalPath_, error)) {
        return failWrite(error);
    }
    return true;
}

bool UserTopics::rollBack(const topics_journal::Journal& journal) {
    // A change only ever grows the file, so its old bytes lie within it; a
    // journal that says otherwise belongs to some other file.
    std::int64_t current = file_.size();
    bool fits = journal.recordSize <= current;
    for (const topics_journal::Region& r : journal.regions) {
        fits = fits && r.offset + static_cast<std::int64_t>(r.bytes.size()) <= current;
    }
    if (!fits) {
        return fail(
            format("The user topics journal %s does not belong to %s. The user topics are "
                   "not available; their files are left as they are in %s.",
                   journalPath_.c_str(), recordPath_.c_str(), where().c_str()));
    }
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
        if ((present && kfDelete(index_, k.key, value) < 0) ||
            (k.present && kfInsert(index_, k.key, k.value) < 0)) {
            return failIndex();
        }
        indexChanged = true;
    }
    if (indexChanged && kfFlush(index_) < 0) {
        return failIndex();
    }
    int error = 0;
    if (!topics_io::removeFile(journalPath_, error) ||
        !topics_io::syncDirectoryOf(journalPath_, error)) {
        return failWrite(error);
    }
    return true;
}

// ---- the pending change ----

std::int64_t UserTopics::fileSize() const {
    std::int64_t size = recordSize_;
    for (const Patch& p : writes_) {
        size = std::max(size, p.offset + static_cast<std::int64_t>(p.bytes.size()));
    }
    return size;
}

bool UserTopics::readAt(std::int64_t offset, void* data, std::size_t n) {
    auto end = offset + static_cast<std::int64_t>(n);
    if (offset < 0 || end > fileSize()) {
        return false;
    }
    auto* out = static_cast<char*>(data);
    std::memset(out, 0, n);
    std::int64_t fromFile = std::min(end, recordSize_) - offset;
    if (fromFile > 0 && !file_.readAt(offset, out, static_cast<std::size_t>(fromFile))) {
        return false;
    }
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

// The order that makes a change whole: the journal of what it overwrites is on
// disk before anything else is written; then the record file (synced), then the
// index (committed); removing the journal is the moment the change is made.
bool UserTopics::commit() {
    if (writes_.empty() && indexOps_.empty()) {
        return true;
    }
    topics_journal::Journal journal;
    journal.recordSize = recordSize_;
    for (const Patch& p : writes_) {
        if (p.offset >= recordSize_) {
            continue;
        }
        topics_journal::Region r;
        r.offset = p.offset;
        r.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(p.bytes.size()), recordSize_ - p.offset)));
        if (!file_.readAt(r.offset, r.bytes.data(), r.bytes.size())) {
            return failWrite(file_.error());
        }
        journal.regions.push_back(std::move(r));
    }
    for (const IndexOp& op : indexOps_) {
        bool seen = std::any_of(journal.keys.begin(), journal.keys.end(),
                                [&](const topics_journal::Key& k) { return k.key == op.key; });
        if (!seen) {
            topics_journal::Key k;
            k.key = op.key;
            k.present = hasKey(op.key, k.value);
            journal.keys.push_back(std::move(k));
        }
    }

    int error = 0;
    {
        std::string bytes = topics_journal::encode(journal);
        topics_io::File journalFile;
        if (!journalFile.open(journalPath_, O_WRONLY | O_CREAT | O_TRUNC)) {
            return failWrite(journalFile.error());
        }
        if (!journalFile.writeAt(0, bytes.data(), bytes.size()) || !journalFile.sync()) {
            error = journalFile.error();
            journalFile.close();
            int ignored = 0;
            topics_io::removeFile(journalPath_, ignored);
            return failWrite(error);
        }
    }
    if (!topics_io::syncDirectoryOf(journalPath_, error)) {
        int ignored = 0;
        topics_io::removeFile(journalPath_, ignored);
        return failWrite(error);
    }

    for (const Patch& p : writes_) {
        if (!file_.writeAt(p.offset, p.bytes.data(), p.bytes.size())) {
            error = file_.error();
            std::string reason = (failWrite(error), lastError_);
            rollBack(journal);
            return fail(reason);
        }
    }
    if (!writes_.empty() && !file_.sync()) {
        std::string reason = (failWrite(file_.error()), lastError_);
        rollBack(journal);
        return fail(reason);
    }
    bool indexFailed = false;
    for (const IndexOp& op : indexOps_) {
        int rc =
            op.insert ? kfInsert(index_, op.key, op.value) : kfDelete(index_, op.key, op.value);
        if (rc < 0) {
            indexFailed = true;
            break;
        }
    }
    if (indexFailed || (!indexOps_.empty() && kfFlush(index_) < 0)) {
        std::string reason = (failIndex(), lastError_);
        rollBack(journal);
        return fail(reason);
    }
    if (!topics_io::removeFile(journalPath_, error)) {
        std::string reason = (failWrite(error), lastError_);
        rollBack(journal);
        return fail(reason);
    }
    if (!topics_io::syncDirectoryOf(journalPath_, error)) {
        // The change is made, but its end may not survive a power loss.
        return failWrite(error);
    }
    recordSize_ = fileSize();
    discard();
    return true;
}
