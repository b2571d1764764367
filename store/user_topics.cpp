// The user topics' record file and index: opening, creating and closing the
// pair, and the topic and verse operations over the linked records. How a
// change is locked, journaled and written is in user_topics_change.cpp.

#include "store/user_topics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "common/util.h"
#include "store/user_topics_internal.h"

using topics_text::exists;
using topics_text::format;

namespace {

// Index keys hold this many characters.

std::string recordPathOf(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTL");
}

std::string indexPathOf(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTX");
}

int indexMode(bool readOnly, const std::string& path) {
    return (readOnly ? KfReadOnly : KfReadWrite) + (lockingAvailable(path) == 1 ? KfShared : 0);
}

// The key as the index shows it: at most 30 characters, trailing blanks cut.
std::string shownKey(std::string key) {
    padTo(key, IndexKeyLength);
    return key.substr(0, static_cast<std::size_t>(trimmedLength(key)));
}

// SQLite's text for a file locked by another program; the keyed-file library
// passes it on.
bool saysLocked(const char* text) {
    return std::strstr(text, "locked") != nullptr || std::strstr(text, "busy") != nullptr;
}

}  // namespace

UserTopics::~UserTopics() {
    close();
}

// ---- the pair of files ----

bool UserTopics::create(const std::string& baseName) {
    const std::string record = recordPathOf(baseName);
    const std::string index = indexPathOf(baseName);
    if (dirReadOnly(record) == 1 || exists(record)) {
        return false;
    }
    kfSetStatus(0);
    KfHandle h = KfClosed;
    if (exists(index)) {
        // Only an index without topics is taken over: one whose creation was
        // cut off before its record file was made.
        if (kfOpen(h, index, KfReadWrite) != 0) {
            return false;
        }
        std::string key;
        std::uint32_t value = 0;
        int rc = kfFirst(h, key, value);
        bool hasEmpty = rc == 0 && key.empty();
        if (hasEmpty) {
            rc = kfNext(h, key, value);
        }
        if (rc != KfNotFound || (!hasEmpty && kfInsert(h, "", 0) < 0)) {
            kfClose(h);
            return false;
        }
    } else {
        if (kfCreate(index, IndexKeyLength) < 0 || kfOpen(h, index, KfReadWrite) != 0) {
            return false;
        }
        if (kfInsert(h, "", 0) < 0) {
            kfClose(h);
            return false;
        }
    }
    if (kfClose(h) < 0) {
        return false;
    }

    // The record file comes last and whole: written under a scratch name and
    // linked to its name, which fails rather than replace a file made meanwhile.
    std::string scratch = record;
    replaceFileName(scratch, ".velumi-" + std::to_string(::getpid()) + ".UTL");
    topics_io::File f;
    if (!f.open(scratch, O_WRONLY | O_CREAT | O_EXCL)) {
        return false;
    }
    auto bytes = utl::encode(utl::Header{});
    bool ok = f.writeAt(0, bytes.data(), bytes.size()) && f.sync();
    f.close();
    ok = ok && ::link(scratch.c_str(), record.c_str()) == 0;
    ::unlink(scratch.c_str());
    int error = 0;
    return ok && topics_io::syncDirectoryOf(record, error);
}

bool UserTopics::open(const std::string& baseName) {
    close();
    kfSetStatus(0);
    lastError_.clear();
    name_ = baseName.substr(0, 79);
    recordPath_ = recordPathOf(name_);
    indexPath_ = indexPathOf(name_);
    journalPath_ = makePath(name_, ".UTJ");
    readOnly_ = dirReadOnly(recordPath_) == 1;
    const std::string kept = format(
        "The user topics are not available; their files are left as "
        "they are in %s.",
        where().c_str());
    bool haveIndex = exists(indexPath_);
    if (!exists(recordPath_)) {
        // Neither file: a new pair is made. An index alone may hold topics.
        if (haveIndex) {
            fail(format("The user topics file %s is missing. %s", recordPath_.c_str(),
                        kept.c_str()));
        }
        return false;
    }
    if (!file_.open(recordPath_, readOnly_ ? O_RDONLY : O_RDWR)) {
        return fail(format("The user topics file %s cannot be opened: %s. %s", recordPath_.c_str(),
                           std::strerror(file_.error()), kept.c_str()));
    }
    if (!haveIndex) {
        file_.close();
        return fail(
            format("The user topics index %s is missing. %s", indexPath_.c_str(), kept.c_str()));
    }
    std::string key;
    std::uint32_t value = 0;
    if (kfOpen(index_, indexPath_, indexMode(readOnly_, indexPath_)) != 0 ||
        kfFirst(index_, key, value) < 0) {
        std::string reason = kfErrorText();
        kfClose(index_);
        index_ = KfClosed;
        file_.close();
        if (saysLocked(reason.c_str())) {
            return fail(format("The user topics index %s is in use by another program. %s",
                               indexPath_.c_str(), kept.c_str()));
        }
        return fail(format("The user topics index %s is damaged: %s. %s", indexPath_.c_str(),
                           reason.c_str(), kept.c_str()));
    }
    isOpen_ = true;
    bool intact = false;
    {
        Session session(*this, false);
        intact = session.ok();
    }
    if (!intact) {
        std::string reason = lastError_;
        close();
        return fail(reason);
    }
    return true;
}

void UserTopics::close() {
    // Every change is on disk when it returns; the header in memory may be
    // older than the file's, so it is not written here.
    end();
    discard();
    file_.close();
    if (index_ != KfClosed) {
        kfSetStatus(0);
        kfClose(index_);
        index_ = KfClosed;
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
    return kfFind(index_, found, value, KfFindAtLeast) == 0 && found == key;
}

bool UserTopics::lookUp(std::string_view name, std::string& key, std::int32_t& record) {
    key = normalizeName(name);
    std::uint32_t value = 0;
    if (kfFind(index_, key, value, KfFindAtLeast) != 0) {
        return false;
    }
    key = shownKey(key);
    if (name.size() < key.size() || !equalNoCase(name.substr(0, key.size()), key)) {
        return false;
    }
    // The index's empty entry (value 0) and entries of a damaged index that
    // point outside the records are no topics.
    record = static_cast<std::int32_t>(value);
    return holds(record, utl::TopicRecordSize);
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
    topics.clear();
    Session session(*this, false);
    if (!session.ok()) {
        return false;
    }
    std::string key;
    std::uint32_t value = 0;
    if (kfFirst(index_, key, value) < 0) {
        return false;
    }
    int rc = kfNext(index_, key, value);
    if (rc < 0) {
        return false;
    }
    while (rc == 0) {
        topics.push_back(shownKey(key));
        rc = kfNext(index_, key, value);
    }
    return true;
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
        return fail(format("The user topics file %s is damaged: the verses of %s cannot be read.",
                           recordPath_.c_str(), key.c_str()));
    }
    int skipped = 0;
    for (const utl::VerseNode& v : values) {
        if (v.ref.book < utl::BibleBooks) {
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
        lastError_ = format(
            "The user topics file %s is damaged: %d verse(s) of %s name no book "
            "of the Bible and are left out.",
            recordPath_.c_str(), skipped, key.c_str());
    }
    return true;
}

// ---- changes ----

bool UserTopics::appendTopic(std::string_view name, std::int32_t& record) {
    std::string newKey = normalizeName(name);
    std::uint32_t value = 0;
    if (hasKey(newKey, value)) {
        return false;  // the index holds the key under a name the look-up does not match
    }
    if (!canAppend(utl::TopicRecordSize)) {
        return fail(format("The user topics file %s is damaged: its end offset lies outside it.",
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
    std::int32_t node = 0;
    if (header_.freeHead > 0) {
        std::uint8_t bytes[utl::VerseNodeSize];
        if (!holds(header_.freeHead, utl::VerseNodeSize) ||
            !readAt(header_.freeHead, bytes, sizeof bytes)) {
            return fail(damaged);
        }
        node = header_.freeHead;
        header_.freeHead = utl::decodeVerseNode(bytes).next;
    } else {
        if (!canAppend(utl::VerseNodeSize)) {
            return fail(damaged);
        }
        node = header_.endOffset;
        header_.endOffset += utl::VerseNodeSize;
    }
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return fail(damaged);
    }
    utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
    if (topic.firstVerse != 0 && topic.lastVerse != 0 &&
        !holds(topic.lastVerse, utl::VerseNodeSize)) {
        return fail(damaged);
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
    if (!appendTopic(name, record)) {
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

bool UserTopics::deleteVerse(std::string_view name, Reference ref) {
    --ref.book;
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(name, key, record)) {
        return false;
    }
    const std::string damaged =
        format("The user topics file %s is damaged: the verses of %s cannot be changed.",
               recordPath_.c_str(), key.c_str());
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return fail(damaged);
    }
    std::int32_t previous = record;
    std::int32_t current = utl::decodeTopicRecord(bytes).firstVerse;
    std::int64_t steps = maxChainLength();
    utl::VerseNode found;
    while (true) {
        if (current == 0) {
            return true;  // the topic does not hold the verse
        }
        std::uint8_t node[utl::VerseNodeSize];
        if (--steps < 0 || !holds(current, utl::VerseNodeSize) ||
            !readAt(current, node, sizeof node)) {
            return fail(damaged);
        }
        found = utl::decodeVerseNode(node);
        if (found.ref == ref) {
            break;
        }
        previous = current;
        current = found.next;
    }
    std::uint8_t link[4];
    utl::putInt32(link, found.next);
    writeAt(previous, link, sizeof link);
    utl::putInt32(link, header_.freeHead);
    writeAt(current, link, sizeof link);
    header_.freeHead = current;
    writeHeader();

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
        return fail(format("The user topics file %s is damaged: the verses of %s cannot be read.",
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
