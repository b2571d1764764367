// The topic and verse operations of the user topics over their linked records:
// reading topics and verses, and working out each change (a topic record or a
// node appended, a node moved to the free list, an index entry added or
// removed) before UserTopics makes it.

#include <algorithm>
#include <numeric>

#include "common/messages.h"
#include "common/util.h"
#include "store/user_topics.h"
#include "store/user_topics_internal.h"
#include "store/user_topics_session.h"

using topics_text::shownPath;

// ---- reading ----

std::int64_t UserTopics::maxChainLength() const {
    // The number of nodes that fit behind DataStart, plus one. A walk that takes more steps must
    // have met a node twice, so readChain and findVerse use this as their limit against chains
    // that loop.
    return std::max<std::int64_t>(change_.fileSize() - utl::DataStart, 0) /
               static_cast<std::int64_t>(utl::VerseNodeSize) +
           1;
}

// The end offset must lie between DataStart and the end of the file, and the end after n more
// bytes must still fit the signed 32-bit offsets that records and links are stored with.
bool UserTopics::canAppend(std::size_t n) const {
    std::int64_t end = header_.endOffset;
    return end >= utl::DataStart &&
           end <= std::max<std::int64_t>(change_.fileSize(), utl::DataStart) &&
           end + static_cast<std::int64_t>(n) <= INT32_MAX;
}

bool UserTopics::hasKey(const std::string& key, std::uint32_t& value) {
    return topics_text::indexHolds(*index_, key, value);
}

// False means either that there is no such topic or that the pair is damaged; only the second goes
// through fail(). Callers that would then make the topic must test status_ first, or they would
// append to a damaged file.
bool UserTopics::lookUp(std::string_view name, std::string& key, std::int32_t& record) {
    key = normalizeName(name);
    std::uint32_t value = 0;
    if (index_->find(key, value, false).status != 0) {
        return false;
    }
    key = shownKey(key);
    // The search can land on another key, so the one found counts only if the name as given begins
    // with it, case aside: a stored "The go" answers for "the god", as "the go" matches its six
    // letters.
    if (name.size() < key.size() || !equalNoCase(name.substr(0, key.size()), key)) {
        return false;
    }
    // The index's empty entry (value 0) is no topic; an entry that points
    // outside the records belongs to a damaged pair.
    record = static_cast<std::int32_t>(value);
    // An empty key passes the comparison above for whatever name was asked, so it has to be
    // refused here by its value.
    if (key.empty() && value == 0) {
        return false;
    }
    if (!change_.holds(record, utl::TopicRecordSize)) {
        return fail(
            StatusCode::Damaged,
            formatText("The user topics file %s is damaged: the index entry of %s points at "
                       "%u, outside its records (the file holds %lld bytes).",
                       shownPath(recordPath_).c_str(), key.c_str(), value,
                       static_cast<long long>(change_.fileSize())));
    }
    return true;
}

// Follows the links from the topic's first verse until a link of 0. nodes[i] is the offset of
// values[i]; both are appended to and not cleared, so callers pass them empty.
bool UserTopics::readChain(std::int32_t record, std::vector<std::int32_t>& nodes,
                           std::vector<utl::VerseNode>& values) {
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!change_.read(record, bytes, sizeof bytes)) {
        return false;
    }
    std::int64_t offset = utl::decodeTopicRecord(bytes).firstVerse;
    std::int64_t steps = maxChainLength();
    while (offset > 0) {
        std::uint8_t node[utl::VerseNodeSize];
        if (--steps < 0 || !change_.holds(offset, utl::VerseNodeSize) ||
            !change_.read(offset, node, sizeof node)) {
            return false;  // a chain that loops or leaves the file
        }
        nodes.push_back(static_cast<std::int32_t>(offset));
        values.push_back(utl::decodeVerseNode(node));
        offset = values.back().next;
    }
    // Only a link of 0 ends a chain properly. A negative one also leaves the loop, and is reported
    // as damage here.
    return offset == 0;
}

bool UserTopics::listTopics(StringList& topics) {
    NameList names;
    const bool ok = listTopics(names);
    // Copied even when the read failed, so the names read before the failure still reach the
    // caller.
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
    // Noted before the empty entry is erased, so that an index holding that entry alone still
    // counts as one that gave something.
    const bool any = !topics.empty();
    if (any) {
        topics.erase(0, 1);  // the index's empty entry, no topic
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::string_view key = topics[i];
        // Most of the work is avoided by testing first: a string is built only for a key that is
        // too long or ends in a space.
        if (key.size() > IndexKeyLength || (!key.empty() && key.back() == ' ')) {
            topics.replace(i, shownKey(std::string(key)));
        }
    }
    if (result.status >= 0) {
        return true;
    }
    // Names already read stay in the list although the result is false.
    return any && fail(result.code,
                       formatText("The user topics index %s cannot be read: %s.",
                                  shownPath(indexPath_).c_str(), shownPath(result.error).c_str()));
}

bool UserTopics::hasTopic(std::string_view name) {
    Session session(*this, false);
    std::string key;
    std::int32_t record = 0;
    return session.ok() && lookUp(name, key, record);
}

// The file counts books from 0 and callers count from 1, so each reference is raised by one book
// on the way out: stored book 0 is returned as 1. The change operations take one off again before
// they compare or store.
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
        return fail(
            StatusCode::Damaged,
            formatText("The user topics file %s is damaged: the verses of %s cannot be read.",
                       shownPath(recordPath_).c_str(), key.c_str()));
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
        status_ = Status(StatusCode::Ok,
                         formatText("The user topics file %s is damaged: %d verse(s) "
                                    "of %s name no verse of the Bible and are left out.",
                                    shownPath(recordPath_).c_str(), skipped, key.c_str()));
    }
    return true;
}

// ---- changes ----

void UserTopics::writeHeader() {
    // Puts the header into the pending change. appendTopic, appendVerse and deleteVerse only alter
    // header_ in memory, so this has to run after the last of those steps and before commit();
    // otherwise the new end offset or free list head would not be part of the change.
    auto bytes = utl::encode(header_);
    change_.write(0, bytes.data(), bytes.size());
}

// False means a damaged chain; whether the verse is there is told by found. The reference must
// already have its book counted from 0. previous starts as the topic record itself, because a
// record's first-verse link and a node's next link both sit in their first four bytes: deleteVerse
// can then write the link at previous without asking which of the two it is.
bool UserTopics::findVerse(std::int32_t record, Reference stored, std::int32_t& node,
                           std::int32_t& previous, bool& found) {
    found = false;
    previous = record;
    std::uint8_t bytes[utl::TopicRecordSize];
    if (!change_.read(record, bytes, sizeof bytes)) {
        return false;
    }
    // One pass over the chain as the record file was read, without a read of
    // its own per node: a long topic costs a few cycles per verse.
    const bool inImage = change_.untouched();
    // The image lacks the writes still pending in change_, so it serves only while there are none.
    // When addVerses has appended a verse, the searches for the next ones read through change_
    // instead.
    const auto* image = reinterpret_cast<const std::uint8_t*>(stored_.image().data());
    const auto imageSize = static_cast<std::int64_t>(stored_.image().size());
    const std::int64_t size = change_.fileSize();
    constexpr auto NodeSize = static_cast<std::int64_t>(utl::VerseNodeSize);
    std::int64_t steps = maxChainLength();
    for (std::int64_t at = utl::decodeTopicRecord(bytes).firstVerse; at != 0;) {
        std::uint8_t copy[utl::VerseNodeSize];
        const std::uint8_t* n = copy;
        // Tested before the node is touched, since the image is then read through a bare pointer
        // with no check of its own.
        if (--steps < 0 || at < utl::DataStart || at + NodeSize > size) {
            return false;  // a chain that loops or leaves the file
        }
        if (inImage && at + NodeSize <= imageSize) {
            n = image + at;
        } else if (!change_.read(at, copy, sizeof copy)) {
            return false;
        }
        const utl::VerseNode v = utl::decodeVerseNode(n);
        if (v.ref == stored) {
            found = true;
            node = static_cast<std::int32_t>(at);
            return true;
        }
        previous = static_cast<std::int32_t>(at);
        at = v.next;
        // Zero ends the loop as the proper end of the chain, so a negative link has to be caught
        // separately.
        if (at < 0) {
            return false;
        }
    }
    return true;
}

// Adds an empty topic record at the end of the file and a key pointing to it. Meant for a name
// that lookUp did not find with status_ still ok. The caller writes the header and commits.
bool UserTopics::appendTopic(std::string_view name, std::int32_t& record) {
    std::string newKey = normalizeName(name);
    std::uint32_t value = 0;
    // For example, " god" with a leading space fails the comparison in lookUp but normalizes to
    // "God", which may be stored already; a second entry for that key must not be made.
    if (hasKey(newKey, value)) {
        return false;  // the index holds the key under a name the look-up does not match
    }
    if (!canAppend(utl::TopicRecordSize)) {
        return fail(
            StatusCode::Damaged,
            formatText("The user topics file %s is damaged: its end offset lies outside it.",
                       shownPath(recordPath_).c_str()));
    }
    record = header_.endOffset;
    auto bytes = utl::encode(utl::TopicRecord{});
    change_.write(record, bytes.data(), bytes.size());
    change_.insertKey(newKey, static_cast<std::uint32_t>(record));
    header_.endOffset += utl::TopicRecordSize;
    return true;
}

// Adds the verse at the end of the topic's chain, within the pending change. ref is a copy, so
// lowering its book does not reach the caller. On false, verseWasHeld_ tells a verse already
// stored from a real failure; key only serves the message.
bool UserTopics::appendVerse(const std::string& key, std::int32_t record, Reference ref) {
    --ref.book;
    const std::string damaged =
        formatText("The user topics file %s is damaged: the verses of %s cannot be changed.",
                   shownPath(recordPath_).c_str(), key.c_str());
    std::int32_t held = 0;
    std::int32_t previous = 0;
    if (!findVerse(record, ref, held, previous, verseWasHeld_)) {
        return fail(StatusCode::Damaged, damaged);
    }
    if (verseWasHeld_) {
        return false;  // stored once, whoever else adds it at the same time
    }
    std::int32_t node = 0;
    // A freed node is used again before the file grows. With the head at 900 and a link there to
    // 700, the verse goes to 900 and the head becomes 700. The link must be read now, as the new
    // node's bytes overwrite it.
    if (header_.freeHead > 0) {
        std::uint8_t bytes[utl::VerseNodeSize];
        if (!change_.holds(header_.freeHead, utl::VerseNodeSize) ||
            !change_.read(header_.freeHead, bytes, sizeof bytes)) {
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
    if (!change_.read(record, bytes, sizeof bytes)) {
        return fail(StatusCode::Damaged, damaged);
    }
    utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
    // The last node's link is overwritten below, so its offset is checked first; a wrong one would
    // put the link into other data. For an empty topic the last verse is not used at all.
    if (topic.firstVerse != 0 && topic.lastVerse != 0 &&
        !change_.holds(topic.lastVerse, utl::VerseNodeSize)) {
        return fail(StatusCode::Damaged, damaged);
    }
    std::int32_t oldLast = topic.firstVerse == 0 ? 0 : topic.lastVerse;
    if (topic.firstVerse == 0) {
        topic.firstVerse = node;
    }
    topic.lastVerse = node;
    auto recordBytes = utl::encode(topic);
    change_.write(record, recordBytes.data(), recordBytes.size());
    // The new node carries link 0 and so ends the chain; the former last node, if there was one,
    // is then pointed at it.
    auto nodeBytes = utl::encode(utl::VerseNode{0, ref});
    change_.write(node, nodeBytes.data(), nodeBytes.size());
    if (oldLast != 0) {
        std::uint8_t link[4];
        utl::putInt32(link, node);
        change_.write(oldLast, link, sizeof link);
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
    // A topic that exists already counts as success, and nothing is written.
    if (lookUp(name, key, record)) {
        return true;
    }
    if (!status_.ok() || !appendTopic(name, record)) {
        return false;
    }
    writeHeader();
    return commit();
}

// The topic must exist. A verse it already holds gives false with verseWasHeld_ set, and no
// commit.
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

// The topic and its verse are committed together: if the verse cannot be appended, the session's
// end drops the pending topic record and key as well, and no empty topic is left behind.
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
        // lookUp may have left another topic's key here; the messages of appendVerse need the new
        // one.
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

// All verses go into one change with a single header write and commit. Verses already held are
// skipped, a repeat within refs included, while damage abandons the whole change. added is to be
// relied on only when the result is true.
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
    // Set anew because the loop leaves the answer for the last verse only. For refs A, A, B with B
    // already stored, one verse is added and B leaves the flag true, yet the call as a whole did
    // add something. When nothing was added, a topic made above is dropped too.
    verseWasHeld_ = added == 0;
    if (added == 0) {
        return false;
    }
    writeHeader();
    return commit();
}

// Returns true also when the topic does not hold the verse, without a commit; verseWasHeld_ then
// tells the two cases apart.
bool UserTopics::deleteVerse(std::string_view name, Reference ref) {
    --ref.book;
    Session session(*this, true);
    std::string key;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(name, key, record)) {
        return false;
    }
    const std::string damaged =
        formatText("The user topics file %s is damaged: the verses of %s cannot be changed.",
                   shownPath(recordPath_).c_str(), key.c_str());
    std::int32_t current = 0;
    std::int32_t previous = 0;
    if (!findVerse(record, ref, current, previous, verseWasHeld_)) {
        return fail(StatusCode::Damaged, damaged);
    }
    if (!verseWasHeld_) {
        return true;  // the topic does not hold the verse
    }
    std::uint8_t node[utl::VerseNodeSize];
    if (!change_.read(current, node, sizeof node)) {
        return fail(StatusCode::Damaged, damaged);
    }
    // The node is read before its link is overwritten, as that link is what closes the gap. In a
    // chain 100, 200, 300 with the free list head at 50, deleting 200 links 100 to 300 and 200 to
    // 50, and makes 200 the head.
    utl::VerseNode found = utl::decodeVerseNode(node);
    std::uint8_t link[4];
    utl::putInt32(link, found.next);
    change_.write(previous, link, sizeof link);
    utl::putInt32(link, header_.freeHead);
    change_.write(current, link, sizeof link);
    header_.freeHead = current;
    writeHeader();

    std::uint8_t bytes[utl::TopicRecordSize];
    // Read again after the links were changed, so that firstVerse is the new one. If the deleted
    // node was the last, lastVerse moves back to previous; but if it was the only one, previous is
    // the topic record and no node, and 0 is stored instead.
    if (change_.read(record, bytes, sizeof bytes)) {
        utl::TopicRecord topic = utl::decodeTopicRecord(bytes);
        if (topic.lastVerse == current) {
            utl::putInt32(link, topic.firstVerse == 0 ? 0 : previous);
            change_.write(record + 4, link, sizeof link);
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
        return fail(
            StatusCode::Damaged,
            formatText("The user topics file %s is damaged: the verses of %s cannot be read.",
                       shownPath(recordPath_).c_str(), key.c_str()));
    }
    // The verses are freed in the order of their references, the first node
    // of equal ones first, each onto the head of the free list.
    std::vector<std::size_t> order(nodes.size());
    // Positions are sorted rather than the values, so that each reference keeps its node. With
    // values 5, 3, 3 at nodes 100, 200, 300 the nodes are freed as 200, 300, 100, and the free
    // list then runs 100, 300, 200 and on to the old head.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a].ref < values[b].ref; });
    for (std::size_t i : order) {
        std::uint8_t link[4];
        utl::putInt32(link, header_.freeHead);
        change_.write(nodes[i], link, sizeof link);
        header_.freeHead = nodes[i];
    }
    // Only the verse nodes are freed; the topic's own record stays in the file, emptied, with no
    // key pointing to it.
    if (!nodes.empty()) {
        auto empty = utl::encode(utl::TopicRecord{});
        change_.write(record, empty.data(), empty.size());
    }
    change_.removeKey(key, static_cast<std::uint32_t>(record));
    writeHeader();
    return commit();
}

// Changes the index alone: the record keeps its offset and its verses, and the new key takes over
// the same value. The header is not altered, so it is not written.
bool UserTopics::renameTopic(std::string_view oldName, std::string_view newName) {
    Session session(*this, true);
    std::string oldKey;
    std::int32_t record = 0;
    if (!session.ok() || !lookUp(oldName, oldKey, record)) {
        return false;
    }
    std::string newKey = normalizeName(newName);
    // Must come before the test for a taken name, which would otherwise find the topic's own key
    // and refuse.
    if (newKey == oldKey) {
        return true;
    }
    std::uint32_t taken = 0;
    if (hasKey(newKey, taken)) {
        return false;  // the new name is taken: the topic keeps its old one
    }
    auto value = static_cast<std::uint32_t>(record);
    change_.removeKey(oldKey, value);
    change_.insertKey(newKey, value);
    return commit();
}
