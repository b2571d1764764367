// The user topics' face: opening, creating and closing the pair, and the run
// of one operation: the lock, the recovery of a change cut off, the read of
// the record file, the structure check before a change, and the making of the
// change (journal, record file, index, settle).

#include "store/user_topics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

#include "common/messages.h"
#include "common/util.h"
#include "store/user_topics_check.h"
#include "store/user_topics_directory.h"
#include "store/user_topics_internal.h"
#include "store/user_topics_session.h"

using topics_dir::exists;
using topics_text::shownPath;

namespace {

int indexMode(bool readOnly, const std::string& path) {
    return (readOnly ? KfReadOnly : KfReadWrite) + (lockingAvailable(path) ? KfShared : 0);
}

}  // namespace

UserTopics::~UserTopics() {
    close();
}

void UserTopics::setLockWait(int milliseconds) {
    topics_text::setLockWaitMs(milliseconds);
    // The index waits as long as the record file.
    keyed::setLockWait(milliseconds);
}

// ---- messages ----

std::string UserTopics::where() const {
    return shownPath(topics_dir::shownDirectory(recordPath_));
}

bool UserTopics::fail(StatusCode code, std::string message) {
    status_ = Status(code, std::move(message));
    return false;
}

bool UserTopics::fail(Status status) {
    status_ = std::move(status);
    return false;
}

bool UserTopics::failWrite(int error) {
    return fail(topics_text::writeFailure(where(), error));
}

// ---- the pair of files ----

bool UserTopics::create(const std::string& baseName) {
    const topics_dir::Paths paths(baseName);
    if (dirReadOnly(paths.record)) {
        return fail(topics_text::directoryProblem(topics_dir::shownDirectory(paths.record)));
    }
    topics_dir::DirectoryLock lock(topics_dir::directoryOf(paths.record),
                                   topics_text::lockWaitMs());
    if (lock.busy()) {
        return false;
    }
    if (exists(paths.record)) {
        return true;  // another program made the pair meanwhile; open() tells the rest
    }
    keyed::Result result;
    if (exists(paths.index)) {
        // Only an index without topics is taken over: one whose creation was
        // cut off before its record file was made.
        auto h = keyed::KeyedFile::open(paths.index, KfReadWrite, result);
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
        const std::string scratch = topics_dir::scratchPath(paths.index, ".UTX");
        ::unlink(scratch.c_str());  // ours: this process's number
        // The user's topics are the user's alone (SQLite's side files take
        // the index's mode).
        bool made = keyed::KeyedFile::create(scratch, IndexKeyLength, 0600).status == 0;
        if (made) {
            auto h = keyed::KeyedFile::open(scratch, KfReadWrite, result);
            made = h && h->insert("", 0).status >= 0 && h->flush().status >= 0;
        }
        if (!made || !topics_dir::linkIntoPlace(scratch, paths.index)) {
            ::unlink(scratch.c_str());
            return false;
        }
    }

    // The record file comes last and whole: written under a scratch name and
    // linked to its name, which fails rather than replace a file made meanwhile.
    const std::string scratch = topics_dir::scratchPath(paths.record, ".UTL");
    ::unlink(scratch.c_str());
    topics_io::File f;
    if (!f.create(scratch)) {
        return false;
    }
    auto bytes = utl::encode(utl::Header{});
    bool ok = f.writeAt(0, bytes.data(), bytes.size()) && f.sync();
    f.close();
    ok = ok && topics_dir::linkIntoPlace(scratch, paths.record);
    ::unlink(scratch.c_str());
    int error = 0;
    return ok && topics_io::syncDirectoryOf(paths.record, error);
}

bool UserTopics::open(const std::string& baseName, int waitMs) {
    close();
    status_ = Status();
    name_ = baseName.substr(0, 79);
    const topics_dir::Paths paths(name_);
    recordPath_ = paths.record;
    indexPath_ = paths.index;
    journalPath_ = paths.journal;
    readOnly_ = dirReadOnly(recordPath_);
    fileReadOnly_ = false;
    journal_.setUp(journalPath_,
                   topics_dir::onlyOwnerWrites(topics_dir::shownDirectory(recordPath_)));
    const std::string kept = formatText(
        "The user topics are not available; their files are left as "
        "they are in %s.",
        where().c_str());
    if (!readOnly_) {
        topics_dir::removeStaleScratch(topics_dir::directoryOf(recordPath_));
    }
    bool haveIndex = exists(indexPath_);
    if (!exists(recordPath_)) {
        // Neither file: a new pair is made, where the directory lets one be
        // made. An index alone may hold topics.
        if (haveIndex) {
            fail(StatusCode::Missing, formatText("The user topics file %s is missing. %s",
                                                 shownPath(recordPath_).c_str(), kept.c_str()));
        } else if (readOnly_) {
            fail(topics_text::directoryProblem(topics_dir::shownDirectory(recordPath_)));
        }
        return false;
    }
    bool opened = file_.open(recordPath_, readOnly_ ? O_RDONLY : O_RDWR);
    const int openError = file_.error();
    if (!opened && !readOnly_ &&
        (openError == EACCES || openError == EPERM || openError == EROFS)) {
        // A record file that cannot be written is read as it is: the topics
        // are shown and listed, and a change says why it cannot be made.
        opened = file_.open(recordPath_, O_RDONLY);
        readOnly_ = opened;
        fileReadOnly_ = opened;
    }
    if (!opened) {
        return fail(
            topics_text::codeOfError(file_.error()),
            formatText("The user topics file %s cannot be opened: %s. %s",
                       shownPath(recordPath_).c_str(), std::strerror(file_.error()), kept.c_str()));
    }
    if (!haveIndex) {
        file_.close();
        return fail(StatusCode::Missing, formatText("The user topics index %s is missing. %s",
                                                    shownPath(indexPath_).c_str(), kept.c_str()));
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
                        formatText("The user topics index %s is in use by another program. %s",
                                   shownPath(indexPath_).c_str(), kept.c_str()));
        }
        return fail(StatusCode::Damaged, formatText("The user topics index %s is damaged: %s. %s",
                                                    shownPath(indexPath_).c_str(),
                                                    shownPath(result.error).c_str(), kept.c_str()));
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
    change_.clear();
    journal_.close();
    if (isOpen_ && !readOnly_) {
        journal_.removeSettled(file_);
    }
    file_.close();
    stored_.forget();
    checked_ = false;
    if (index_) {
        index_->flush();
        index_.reset();
    }
    isOpen_ = false;
}

// ---- one operation ----

bool UserTopics::begin(bool change, int waitMs) {
    status_ = Status();
    verseWasHeld_ = false;
    if (!isOpen_) {
        return false;
    }
    if (change && readOnly_) {
        if (fileReadOnly_) {
            return fail(StatusCode::Denied,
                        formatText("The user topics in %s cannot be changed: the file %s cannot be "
                                   "written (they are open for reading only).",
                                   where().c_str(), shownPath(recordPath_).c_str()));
        }
        return fail(StatusCode::Denied,
                    formatText("The user topics in %s cannot be changed: the directory cannot be "
                               "written.",
                               where().c_str()));
    }
    bool exclusive = change;
    while (true) {
        int rc = file_.lock(exclusive, waitMs < 0 ? topics_text::lockWaitMs() : waitMs);
        if (rc == EAGAIN) {
            return fail(
                StatusCode::Busy,
                formatText("The user topics in %s are in use by another program. Nothing was "
                           "changed; try again in a moment.",
                           where().c_str()));
        }
        if (rc != 0 && rc != ENOLCK) {
            return fail(topics_text::codeOfError(rc),
                        formatText("The user topics in %s cannot be locked: %s.", where().c_str(),
                                   std::strerror(rc)));
        }
        locked_ = rc == 0;  // a file system without locks: one program at a time
        if (!journal_.pending()) {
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

topics_journal::Target UserTopics::target() {
    return topics_journal::Target{file_, *index_, recordPath_, journalPath_, indexPath_, where()};
}

bool UserTopics::recover() {
    // Whatever this program knew of the files may be what is undone.
    checked_ = false;
    stored_.forget();
    Status recovered = topics_journal::recover(target(), readOnly_);
    return recovered.ok() || fail(std::move(recovered));
}

bool UserTopics::readRecordFile() {
    // Offsets are 32-bit: a larger file is none the store made, and is not read.
    if (const std::int64_t size = file_.size(); size > INT32_MAX) {
        return fail(StatusCode::Damaged,
                    formatText("The user topics file %s is damaged: it holds %lld bytes, more than "
                               "a user topics file can address. The user topics are not "
                               "available; their files are left as they are in %s.",
                               shownPath(recordPath_).c_str(), static_cast<long long>(size),
                               where().c_str()));
    }
    if (!stored_.read(file_)) {
        return fail(topics_text::codeOfError(file_.error()),
                    formatText("The user topics file %s cannot be read: %s.",
                               shownPath(recordPath_).c_str(), std::strerror(file_.error())));
    }
    const auto* image = reinterpret_cast<const std::uint8_t*>(stored_.image().data());
    if (stored_.size() < static_cast<std::int64_t>(utl::HeaderSize) ||
        utl::decodeHeader(image).magic != utl::Magic) {
        return fail(StatusCode::Damaged,
                    formatText("The user topics file %s is damaged: it is no user topics file. The "
                               "user topics are not available; their files are left as they are "
                               "in %s.",
                               shownPath(recordPath_).c_str(), where().c_str()));
    }
    header_ = utl::decodeHeader(image);
    return true;
}

namespace {

// The index's kfmeta row that vouches for the files: the stamp of the state a
// change left them in, written with that change's index entries.
constexpr const char* StampName = "topicsstamp";

// The stamp of a state of the pair: the index's change counter and the record
// file's bytes up to its end offset. None when those bytes were not read whole.
std::optional<std::int64_t> stampOf(std::uint32_t counter, const topics_change::Stored& stored) {
    const std::string& image = stored.image();
    if (image.size() < utl::HeaderSize) {
        return std::nullopt;
    }
    const std::int64_t end =
        utl::decodeHeader(reinterpret_cast<const std::uint8_t*>(image.data())).endOffset;
    if (end > topics_change::Stored::ImageLimit) {
        return std::nullopt;
    }
    const std::size_t n =
        std::min(image.size(), static_cast<std::size_t>(std::max<std::int64_t>(
                                   end, static_cast<std::int64_t>(utl::HeaderSize))));
    constexpr std::uint64_t K1 = 0x87C37B91114253D5u;
    constexpr std::uint64_t K2 = 0x4CF5AD432745937Fu;
    std::uint64_t h = 0x9E3779B97F4A7C15u ^ (std::uint64_t{counter} << 32) ^ n;
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, image.data() + at, 8);
        h ^= std::rotl(word * K1, 31) * K2;
        h = std::rotl(h, 27) * 5 + 0x52DCE729u;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, image.data() + at, n - at);
    h ^= std::rotl(tail * K1, 31) * K2;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53u;
    h ^= h >> 33;
    return static_cast<std::int64_t>(h);
}

}  // namespace

// Whether the files are as a change left them after it had found them sound:
// that change's stamp in the index names this change counter and these bytes.
bool UserTopics::vouched() {
    std::int64_t stamp = 0;
    bool found = false;
    std::uint32_t counter = 0;
    if (index_->meta(StampName, stamp, found).status < 0 || !found ||
        index_->changeCounter(counter).status < 0) {
        return false;
    }
    const std::optional<std::int64_t> now = stampOf(counter, stored_);
    return now && *now == stamp;
}

bool UserTopics::checkStructure() {
    std::uint64_t version = 0;
    if (keyed::Result r = index_->version(version); r.status < 0) {
        return fail(topics_text::indexReadFailure(indexPath_, r));
    }
    if (checked_ && checkedGeneration_ == stored_.generation() && checkedIndexVersion_ == version) {
        return true;  // the files as this program last found them sound, or made them
    }
    checked_ = false;
    if (!vouched()) {
        ++structureChecks_;
        // One ordered read of the index's entries, kept no longer than the check.
        NameList keys;
        std::vector<std::uint32_t> values;
        if (keyed::Result r = index_->entries(keys, values); r.status < 0) {
            return fail(topics_text::indexReadFailure(indexPath_, r));
        }
        if (auto fault = topics_check::verify(header_, change_, keys, values)) {
            return fail(StatusCode::Damaged,
                        formatText("The user topics file %s is damaged: %s. Nothing was changed.",
                                   shownPath(recordPath_).c_str(), fault->what.c_str()));
        }
    }
    checked_ = true;
    checkedGeneration_ = stored_.generation();
    checkedIndexVersion_ = version;
    return true;
}

// The order that makes a change whole: the journal of what it overwrites is on
// disk before anything else is written; then the record file (synced), then the
// index (committed). The change is then made: the journal is settled without a
// sync of its own, for a journal that a power loss brings back finds every
// write of its change in place and is only removed (the next change's journal
// sync puts the settling on disk anyway).
bool UserTopics::commit() {
    if (change_.empty()) {
        return true;
    }
    // The change's writes so far, read back over the file; from here the
    // change is in these regions.
    const std::int64_t sizeAfter = change_.fileSize();
    topics_journal::Journal journal;
    journal.recordSize = stored_.size();
    journal.sizeAfter = sizeAfter;
    if (!change_.regions(journal.regions)) {
        return failWrite(file_.error());
    }
    for (const topics_change::IndexOp& op : change_.indexOps()) {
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
    if (!journal_.write(topics_journal::encode(journal), error)) {
        return failWrite(error);
    }

    // After a failure the change is undone and the failure's status kept:
    // each failure below sets the status first, then undoes.
    auto undo = [&] {
        const Status reason = status_;
        checked_ = false;
        topics_journal::rollBack(journal, target());
        stored_.forget();
        status_ = reason;
        return false;
    };
    // The header (at 0) is written last.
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
    // What this program now knows of the files: their new state, sound as the
    // state it changed was sound (forgotten again if the change is undone).
    stored_.update(journal.regions, sizeAfter);
    // A change that commits to the index vouches for the state it leaves: its
    // stamp names the change counter that this commit moves on to.
    std::uint32_t counter = 0;
    const bool stamped = !change_.indexOps().empty() && index_->changeCounter(counter).status >= 0;
    keyed::Result indexResult;
    for (const topics_change::IndexOp& op : change_.indexOps()) {
        indexResult =
            op.insert ? index_->insert(op.key, op.value) : index_->remove(op.key, op.value);
        if (indexResult.status < 0) {
            break;
        }
    }
    if (indexResult.status >= 0 && stamped) {
        if (const std::optional<std::int64_t> stamp = stampOf(counter + 1, stored_)) {
            indexResult = index_->setMeta(StampName, *stamp);
        }
    }
    if (indexResult.status >= 0 && !change_.indexOps().empty()) {
        indexResult = index_->flush();
    }
    if (indexResult.status < 0) {
        fail(topics_text::indexFailure(where(), indexPath_, indexResult));
        return undo();
    }
    // SQLite removes its own journal at the commit without syncing the
    // directory: that removal must be on disk before ours, or a power loss
    // could keep its journal (which undoes the index) and lose ours (which
    // undoes the record file).
    if (!change_.indexOps().empty() && !topics_io::syncDirectoryOf(indexPath_, error)) {
        failWrite(error);
        return undo();
    }
    if (!journal_.settle(error)) {
        failWrite(error);
        return undo();
    }
    change_.clear();
    return true;
}
