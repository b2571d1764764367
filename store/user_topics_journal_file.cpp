// The rollback journal of the user topics on disk: writing, settling and
// removing its file, and the recovery of a change that a crash cut off.

#include "store/user_topics_journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/messages.h"
#include "store/user_topics_internal.h"
#include "store/utl_format.h"

using topics_text::shownPath;

namespace topics_journal {

// ---- the journal's file ----

void JournalFile::setUp(std::string path, bool keep) {
    file_.close();
    path_ = std::move(path);
    keep_ = keep;
    size_ = 0;
}

bool JournalFile::pending() const {
    struct stat st = {};
    if (::lstat(path_.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        return true;  // no journal at all: recovery removes it
    }
    if (st.st_size < static_cast<off_t>(MarkSize)) {
        return false;  // empty, or cut off before its mark was written
    }
    char mark[MarkSize];
    topics_io::File f;
    if (!f.open(path_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK) || !f.readAt(0, mark, sizeof mark)) {
        return true;  // recovery says why it cannot be read
    }
    return isMarked(mark);
}

bool JournalFile::hold(int& error) {
    struct stat named = {};
    const bool there = ::lstat(path_.c_str(), &named) == 0;
    if (keep_ && there && S_ISREG(named.st_mode)) {
        auto isNamed = [&] {
            struct stat held = {};
            if (::fstat(file_.fd(), &held) != 0 || held.st_dev != named.st_dev ||
                held.st_ino != named.st_ino || !S_ISREG(held.st_mode) || held.st_nlink != 1 ||
                held.st_uid != ::geteuid()) {
                return false;
            }
            size_ = held.st_size;  // another program's change may have left another size
            return true;
        };
        if (file_.isOpen() && isNamed()) {
            return true;
        }
        if (file_.open(path_, O_WRONLY | O_NOFOLLOW | O_NONBLOCK) && isNamed()) {
            return true;
        }
    }
    file_.close();
    // Made new, never through a link or into another file: whatever else has
    // the name (it holds no change, or it would have been undone) goes first.
    if (there && !topics_io::removeFile(path_, error)) {
        return false;
    }
    if (!file_.create(path_)) {
        error = file_.error();
        return false;
    }
    size_ = 0;
    if (!topics_io::syncDirectoryOf(path_, error)) {
        drop();
        return false;
    }
    return true;
}

bool JournalFile::write(const std::string& bytes, int& error) {
    if (!hold(error)) {
        return false;
    }
    const auto size = static_cast<std::int64_t>(bytes.size());
    if ((size_ <= size || file_.truncate(size)) && file_.writeAt(0, bytes.data(), bytes.size()) &&
        file_.sync()) {
        size_ = size;
        return true;
    }
    error = file_.error();
    drop();
    return false;
}

bool JournalFile::settle(int& error) {
    if (!keep_) {
        file_.close();
        return topics_io::removeFile(path_, error);
    }
    const std::string zeros(static_cast<std::size_t>(size_), '\0');
    if (!file_.writeAt(0, zeros.data(), zeros.size())) {
        error = file_.error();
        return false;
    }
    return true;
}

void JournalFile::drop() {
    file_.close();
    int ignored = 0;
    topics_io::removeFile(path_, ignored);
}

void JournalFile::close() {
    file_.close();
}

void JournalFile::removeSettled(topics_io::File& record) {
    struct stat st = {};
    if (::lstat(path_.c_str(), &st) != 0) {
        return;
    }
    const int rc = record.lock(true, 0);
    if (rc != 0 && rc != ENOLCK) {
        return;
    }
    if (!pending()) {
        int ignored = 0;
        topics_io::removeFile(path_, ignored);
    }
    if (rc == 0) {
        record.unlock();
    }
}

// ---- recovery ----

bool fits(const Journal& journal, const Target& target) {
    const std::int64_t current = target.record.size();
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
        return std::all_of(journal.regions.begin(), journal.regions.end(), [&](const Region& r) {
            return r.offset + static_cast<std::int64_t>(r.bytes.size()) <= current;
        });
    }
    if (current > journal.sizeAfter) {
        return false;
    }
    // Each byte the change writes within the old file holds its old or its new
    // value (a write cut off or lost leaves the old one).
    for (const Region& r : journal.regions) {
        std::int64_t n =
            std::min<std::int64_t>(static_cast<std::int64_t>(r.bytes.size()), current - r.offset);
        if (n <= 0) {
            continue;
        }
        std::string now(static_cast<std::size_t>(n), '\0');
        if (!target.record.readAt(r.offset, now.data(), now.size())) {
            return false;
        }
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] != r.bytes[i] && now[i] != r.after[i]) {
                return false;
            }
        }
    }
    for (const Key& k : journal.keys) {
        std::uint32_t value = 0;
        bool present = topics_text::indexHolds(target.index, k.key, value);
        bool before = present == k.present && (!present || value == k.value);
        bool after = present == k.presentAfter && (!present || value == k.valueAfter);
        if (!before && !after) {
            return false;
        }
    }
    return true;
}

bool isWhole(const Journal& journal, const Target& target) {
    if (journal.version == 1 || target.record.size() != journal.sizeAfter) {
        return false;  // an earlier program's journal holds no bytes after the change
    }
    for (const Region& r : journal.regions) {
        std::string now(r.after.size(), '\0');
        if (!target.record.readAt(r.offset, now.data(), now.size()) || now != r.after) {
            return false;
        }
    }
    for (const Key& k : journal.keys) {
        std::uint32_t value = 0;
        const bool present = topics_text::indexHolds(target.index, k.key, value);
        if (present != k.presentAfter || (present && value != k.valueAfter)) {
            return false;
        }
    }
    return true;
}

Status rollBack(const Journal& journal, const Target& target) {
    std::int64_t current = target.record.size();
    for (const Region& r : journal.regions) {
        if (!target.record.writeAt(r.offset, r.bytes.data(), r.bytes.size())) {
            return topics_text::writeFailure(target.dir, target.record.error());
        }
    }
    if ((current > journal.recordSize && !target.record.truncate(journal.recordSize)) ||
        !target.record.sync()) {
        return topics_text::writeFailure(target.dir, target.record.error());
    }
    bool indexChanged = false;
    for (const Key& k : journal.keys) {
        std::uint32_t value = 0;
        bool present = topics_text::indexHolds(target.index, k.key, value);
        if (present == k.present && (!present || value == k.value)) {
            continue;
        }
        keyed::Result r;
        if (present) {
            r = target.index.remove(k.key, value);
        }
        if (r.status >= 0 && k.present) {
            r = target.index.insert(k.key, k.value);
        }
        if (r.status < 0) {
            return topics_text::indexFailure(target.dir, target.indexPath, r);
        }
        indexChanged = true;
    }
    if (indexChanged) {
        if (keyed::Result r = target.index.flush(); r.status < 0) {
            return topics_text::indexFailure(target.dir, target.indexPath, r);
        }
    }
    int error = 0;
    if (!topics_io::removeFile(target.journalPath, error) ||
        !topics_io::syncDirectoryOf(target.journalPath, error)) {
        return topics_text::writeFailure(target.dir, error);
    }
    return {};
}

Status recover(const Target& target, bool readOnly) {
    if (readOnly) {
        return Status(
            StatusCode::Denied,
            formatText("A change to the user topics in %s was cut off and cannot be undone "
                       "while the directory cannot be written. The files are left as they "
                       "are.",
                       target.dir.c_str()));
    }
    auto removeJournal = [&] {
        int error = 0;
        if (topics_io::removeFile(target.journalPath, error) &&
            topics_io::syncDirectoryOf(target.journalPath, error)) {
            return Status();
        }
        return topics_text::writeFailure(target.dir, error);
    };
    auto unreadable = [&](int error) {
        return Status(topics_text::codeOfError(error),
                      formatText("The user topics journal %s cannot be read: %s.",
                                 shownPath(target.journalPath).c_str(), std::strerror(error)));
    };
    // Never through a link, never a FIFO or device: what is there under the
    // journal's name and is not a regular file was never written by a change.
    topics_io::File journalFile;
    if (!journalFile.open(target.journalPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) {
        if (journalFile.error() == ENOENT) {
            return {};
        }
        if (journalFile.error() == ELOOP) {
            return removeJournal();
        }
        return unreadable(journalFile.error());
    }
    struct stat st = {};
    if (::fstat(journalFile.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        journalFile.close();
        return removeJournal();
    }
    std::int64_t size = journalFile.size();
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    if (size < 0 || !journalFile.readAt(0, bytes.data(), bytes.size())) {
        return unreadable(journalFile.error());
    }
    journalFile.close();
    Journal journal;
    if (!decode(bytes, journal)) {
        // Not whole: the change stopped while writing it, before touching the files.
        return removeJournal();
    }
    if (!fits(journal, target)) {
        return Status(
            StatusCode::Damaged,
            formatText("The user topics journal %s does not belong to %s: the file is not "
                       "in a state its change could leave. The user topics are not "
                       "available; their files are left as they are in %s.",
                       shownPath(target.journalPath).c_str(), shownPath(target.recordPath).c_str(),
                       target.dir.c_str()));
    }
    if (isWhole(journal, target)) {
        // Its writes are all there: the change was made, and only the
        // journal's settling did not reach the disk.
        return removeJournal();
    }
    return rollBack(journal, target);
}

}  // namespace topics_journal
