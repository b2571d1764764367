// Writes the topic files: velumi.tnm (names), velumi.tnx (upper-case name to
// offset) and velumi.tlc (32-bit count, then references with book - 1).

#include <algorithm>
#include <cctype>

#include "common/data_format.h"
#include "tools/chapter_text.h"
#include "tools/data_writer.h"
#include "tools/pending_file.h"

namespace datawriter {

namespace {

// The first line of the name list; the leading blank sorts it first.
const char* const AllTopics = " All Topics";
// The reader's name list takes lines of at most this many characters.
constexpr std::size_t MaxBuiltInTopicName = TopicKeyLength - 1;

bool lessNoCase(const std::string& a, const std::string& b) {
    return compareNoCase(a, b) < 0;
}

// Changes only the ASCII letters a to z; Latin-1 accented letters keep their case in the key.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

// The sort has to come first: std::unique drops only equal neighbours. Merged topics often bring
// the same verse twice.
void normalise(RefList& refs) {
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
}

// Makes a name fit one line of the name list. The cut comes before the trimming because it can
// leave a blank at the end. A name of blanks alone comes back empty, and usableTopics then drops
// it.
std::string cleanName(std::string name) {
    for (char& c : name) {
        if (c == '\n' || c == '\r' || c == '\0') {
            c = ' ';
        }
    }
    if (name.size() > MaxBuiltInTopicName) {
        name.resize(MaxBuiltInTopicName);
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

// Merges topics whose names differ only in letter case, drops the unusable ones.
std::vector<Topic> usableTopics(std::vector<Topic> topics, TopicSummary& summary) {
    for (Topic& topic : topics) {
        if (removeControls(topic.name, false) > 0) {
            summary.notes.push_back("topic \"" + cleanName(topic.name) +
                                    "\": control characters left out of its name");
        }
        topic.name = cleanName(std::move(topic.name));
    }
    // Sorting after the cleaning puts names that differ only in case side by side, so the merge
    // below need only look at the last topic kept. Being stable, it lets the spelling given first
    // win: "Faith" before "FAITH" stays "Faith" and takes the references of both.
    std::stable_sort(topics.begin(), topics.end(),
                     [](const Topic& a, const Topic& b) { return lessNoCase(a.name, b.name); });
    std::vector<Topic> merged;
    for (Topic& topic : topics) {
        // One reference without a book rejects the whole topic, since book - 1 is what gets
        // stored. An empty list passes here and is dropped after the merge.
        bool valid = std::all_of(topic.refs.begin(), topic.refs.end(),
                                 [](const Reference& r) { return r.book >= 1; });
        // cleanName trims only the end, so a leading blank can still arrive here. It would sort
        // the topic in with the " All Topics" line.
        if (topic.name.empty() || topic.name[0] == ' ' || !valid) {
            summary.notes.push_back("topic \"" + topic.name +
                                    "\" has no name or a reference without a book; left out");
            continue;
        }
        if (!merged.empty() && equalNoCase(merged.back().name, topic.name)) {
            merged.back().refs.insert(merged.back().refs.end(), topic.refs.begin(),
                                      topic.refs.end());
        } else {
            merged.push_back(std::move(topic));
        }
    }
    std::vector<Topic> usable;
    for (Topic& topic : merged) {
        // Duplicates go before the size is checked, so the limit applies to distinct verses.
        normalise(topic.refs);
        if (topic.refs.empty()) {
            summary.notes.push_back("topic \"" + topic.name + "\" lists no verse; left out");
        } else if (static_cast<int>(topic.refs.size()) > MaxReference) {
            summary.notes.push_back("topic \"" + topic.name + "\" lists " +
                                    std::to_string(topic.refs.size()) + " verses, more than " +
                                    std::to_string(MaxReference) + "; left out");
        } else {
            usable.push_back(std::move(topic));
        }
    }
    // Sorts by size, cuts, then restores the name order. The stable sort keeps equal sizes in name
    // order, so among them the later names go first. With room for two, A with 1 verse, B with 5
    // and C with 1 become B, A, C; C is cut and the result is A, B.
    if (static_cast<int>(usable.size()) > MaxTopics) {
        std::stable_sort(usable.begin(), usable.end(), [](const Topic& a, const Topic& b) {
            return a.refs.size() > b.refs.size();
        });
        // Has to be built before the resize, while size() still tells how many are surplus.
        summary.notes.push_back(std::to_string(usable.size() - MaxTopics) +
                                " topics with the fewest verses left out (the list holds " +
                                std::to_string(MaxTopics) + ")");
        usable.resize(MaxTopics);
        std::stable_sort(usable.begin(), usable.end(),
                         [](const Topic& a, const Topic& b) { return lessNoCase(a.name, b.name); });
    }
    return usable;
}

}  // namespace

bool writeTopics(const std::string& dir, std::vector<Topic> topics, TopicSummary* summaryOut,
                 std::string* error) {
    TopicSummary summary;
    std::vector<Topic> usable = usableTopics(std::move(topics), summary);
    PendingFile tnm(dir + "/velumi.tnm"), tlc(dir + "/velumi.tlc");
    PendingKeyedFile tnx(dir + "/velumi.tnx", TopicKeyLength);
    if (!tnm.open(error) || !tlc.open(error) || !tnx.open(error)) {
        return false;
    }
    // This line stands in the name list alone: it gets no key and no reference list, and
    // summary.topics does not count it.
    tnm.write(std::string(AllTopics) + "\n");
    for (const Topic& topic : usable) {
        tnm.write(topic.name + "\n");
        // The offset is taken before the count is written, so the key leads to the count and the
        // references follow it.
        if (!tnx.insert(upper(topic.name), tlc.size(), error)) {
            return false;
        }
        tlc.putU32(static_cast<std::uint32_t>(topic.refs.size()));
        for (const Reference& ref : topic.refs) {
            // Books count from 0 in this file, unlike the word index, which stores them from 1.
            tlc.putReference(ref.book - 1, ref.chapter, ref.verse);
        }
        summary.references += static_cast<int>(topic.refs.size());
    }
    summary.topics = static_cast<int>(usable.size());
    if (!commitAll(error, tlc, tnx, tnm)) {
        return false;
    }
    if (summaryOut != nullptr) {
        *summaryOut = std::move(summary);
    }
    return true;
}

}  // namespace datawriter
