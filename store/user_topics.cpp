// The user topics' record file and index: opening, creating and closing the
// pair, and the topic and verse operations over the linked records.

#include <unistd.h>

#include <algorithm>

#include "common/util.h"
#include "store/user_topics.h"

namespace {

// Index keys hold this many characters.
constexpr int IndexKeyLength = 30;

int indexMode(bool readOnly) {
    return (readOnly ? KfReadOnly : KfReadWrite) + (lockingAvailable() == 1 ? KfShared : 0);
}

std::string recordPath(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTL");
}

std::string indexPath(const std::string& baseName) {
    return UserTopics::makePath(baseName, ".UTX");
}

// The key as the index shows it: at most 30 characters, trailing blanks cut.
std::string shownKey(std::string key) {
    padTo(key, IndexKeyLength);
    return key.substr(0, static_cast<std::size_t>(trimmedLength(key)));
}

}  // namespace

UserTopics::~UserTopics() {
    close();
}

// ---- the record file ----

std::int64_t UserTopics::fileSize() {
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) {
        return 0;
    }
    return std::ftell(file_.get());
}

bool UserTopics::holds(std::int64_t offset, std::size_t n) {
    return offset >= utl::DataStart && offset + static_cast<std::int64_t>(n) <= fileSize();
}

bool UserTopics::canAppend(std::size_t n) {
    std::int64_t end = header_.endOffset;
    return end >= utl::DataStart && end <= std::max<std::int64_t>(fileSize(), utl::DataStart) &&
           end + static_cast<std::int64_t>(n) <= INT32_MAX;
}

std::int64_t UserTopics::maxChainLength() {
    return std::max<std::int64_t>(fileSize() - utl::DataStart, 0) /
               static_cast<std::int64_t>(utl::VerseNodeSize) +
           1;
}

bool UserTopics::readAt(std::int64_t offset, void* data, std::size_t n) {
    return std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(data, 1, n, file_.get()) == n;
}

bool UserTopics::writeAt(std::int64_t offset, const void* data, std::size_t n) {
    return std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fwrite(data, 1, n, file_.get()) == n;
}

void UserTopics::writeHeader() {
    if (readOnly_ || !file_) {
        return;
    }
    auto bytes = utl::encode(header_);
    writeAt(0, bytes.data(), bytes.size());
    std::fflush(file_.get());
    fsync(fileno(file_.get()));
    headerOnDisk_ = bytes;
}

// ---- the pair of files ----

bool UserTopics::create(const std::string& baseName) {
    if (dirReadOnly(recordPath(baseName)) == 1) {
        return false;
    }
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(recordPath(baseName).c_str(), "w+b"));
        if (!f) {
            return false;
        }
        auto bytes = utl::encode(utl::Header{});
        std::fwrite(bytes.data(), 1, bytes.size(), f.get());
        std::fflush(f.get());
        fsync(fileno(f.get()));
    }
    kfSetStatus(0);
    std::string index = indexPath(baseName);
    kfCreate(index, 1091, "", IndexKeyLength);
    KfHandle h = KfClosed;
    kfOpen(h, index, KfReadWrite);
    kfSetOption(h, 67);
    kfInsert(h, "", 0);
    return kfClose(h) >= 0;
}

bool UserTopics::open(const std::string& baseName) {
    close();
    kfSetStatus(0);
    name_ = baseName.substr(0, 79);
    isOpen_ = false;
    readOnly_ = dirReadOnly(recordPath(name_)) == 1;
    file_.reset(std::fopen(recordPath(name_).c_str(), readOnly_ ? "rb" : "r+b"));
    if (!file_) {
        return false;
    }
    std::uint8_t bytes[utl::HeaderSize];
    if (!readAt(0, bytes, sizeof bytes) || utl::decodeHeader(bytes).magic != utl::Magic) {
        file_.reset();
        return false;
    }
    header_ = utl::decodeHeader(bytes);
    std::copy(std::begin(bytes), std::end(bytes), headerOnDisk_.begin());
    if (kfOpen(index_, indexPath(name_), indexMode(readOnly_)) != 0) {
        index_ = KfClosed;
        writeHeader();
        file_.reset();
        return false;
    }
    kfSetOption(index_, 67);
    isOpen_ = true;
    return true;
}

void UserTopics::close() {
    if (!isOpen_) {
        return;
    }
    // Every change writes the header at once; a close after none has nothing to
    // add, and skipping the sync keeps short runs short.
    if (utl::encode(header_) != headerOnDisk_) {
        writeHeader();
    }
    file_.reset();
    kfSetStatus(0);
    kfClose(index_);
    index_ = KfClosed;
    isOpen_ = false;
}

// ---- topics ----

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

bool UserTopics::listTopics(StringList& topics) {
    kfSetStatus(0);
    topics.clear();
    if (!isOpen_) {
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
    kfSetStatus(0);
    refs.clear();
    std::string key;
    std::int32_t record = 0;
    if (!isOpen_ || !lookUp(name, key, record)) {
        return false;
    }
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
            refs.clear();  // a chain that loops or leaves the file
            return false;
        }
        utl::VerseNode v = utl::decodeVerseNode(node);
        refs.push_back(v.ref);
        offset = v.next;
    }
    std::sort(refs.begin(), refs.end());
    for (Reference& r : refs) {
        ++r.book;
    }
    return true;
}

bool UserTopics::addTopic(std::string_view name) {
    kfSetStatus(0);
    std::string key;
    std::int32_t record = 0;
    if (!modifiable()) {
        return false;
    }
    if (lookUp(name, key, record)) {
        return true;
    }
    if (!canAppend(utl::TopicRecordSize)) {
        return false;
    }
    auto bytes = utl::encode(utl::TopicRecord{});
    writeAt(header_.endOffset, bytes.data(), bytes.size());
    if (kfInsert(index_, normalizeName(name), static_cast<std::uint32_t>(header_.endOffset)) < 0) {
        return false;
    }
    header_.endOffset += utl::TopicRecordSize;
    writeHeader();
    kfFlush(index_);
    return true;
}

bool UserTopics::addVerse(std::string_view name, Reference ref) {
    --ref.book;
    kfSetStatus(0);
    std::string key;
    std::int32_t record = 0;
    if (!modifiable() || !lookUp(name, key, record)) {
        return false;
    }
    std::int32_t node = 0;
    std::int32_t newFreeHead = header_.freeHead;
    std::int32_t newEnd = header_.endOffset;
    if (header_.freeHead > 0) {
        std::uint8_t bytes[utl::VerseNodeSize];
        if (!holds(header_.freeHead, utl::VerseNodeSize) ||
            !readAt(header_.freeHead, bytes, sizeof bytes)) {
            return false;
        }
        node = header_.freeHead;
        newFreeHead = utl::decodeVerseNode(bytes).next;
    } else {
        if (!canAppend(utl::VerseNodeSize)) {
            return false;
        }
        node = header_.endOffset;
        newEnd += utl::VerseNodeSize;
    }
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return false;
    }
    utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
    if (topic.firstVerse != 0 && topic.lastVerse != 0 &&
        !holds(topic.lastVerse, utl::VerseNodeSize)) {
        return false;
    }
    header_.freeHead = newFreeHead;
    header_.endOffset = newEnd;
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
    writeHeader();
    return true;
}

bool UserTopics::deleteVerse(std::string_view name, Reference ref) {
    --ref.book;
    std::string key;
    std::int32_t record = 0;
    if (!modifiable() || !lookUp(name, key, record)) {
        return false;
    }
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!readAt(record, bytes, sizeof bytes)) {
        return false;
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
            return false;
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

    if (readAt(record, bytes, sizeof bytes)) {
        utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
        if (topic.lastVerse == current) {
            utl::putInt32(link, topic.firstVerse == 0 ? 0 : previous);
            writeAt(record + 4, link, sizeof link);
        }
    }
    // The header goes last, so that its flush puts every link of the change on disk.
    writeHeader();
    return true;
}

bool UserTopics::deleteTopic(std::string_view name) {
    kfSetStatus(0);
    if (!modifiable()) {
        return false;
    }
    std::string key = normalizeName(name);
    RefList refs;
    if (!getVerses(key, refs)) {
        return false;
    }
    for (Reference r : refs) {
        deleteVerse(key, r);
    }
    std::string found = key;
    std::uint32_t value = 0;
    if (kfFind(index_, found, value, KfFindAtLeast) != 0 || found != key) {
        return false;
    }
    if (kfDelete(index_, found, value) < 0) {
        return false;
    }
    kfFlush(index_);
    writeHeader();
    return true;
}

bool UserTopics::renameTopic(std::string_view oldName, std::string_view newName) {
    std::string oldKey;
    std::int32_t record = 0;
    if (!modifiable() || !lookUp(oldName, oldKey, record)) {
        return false;
    }
    auto value = static_cast<std::uint32_t>(record);
    kfDelete(index_, oldKey, value);
    if (kfInsert(index_, normalizeName(newName), value) < 0) {
        // The new name is taken: keep the topic under its old name rather
        // than leave its record without a key.
        kfInsert(index_, oldKey, value);
        kfFlush(index_);
        return false;
    }
    kfFlush(index_);
    return kfStatus() >= 0;
}
