// The topic index shared by all versions, merged with the user's topics.

#include <cerrno>

#include "common/data_format.h"
#include "common/messages.h"
#include "common/data_dirs.h"
#include "store/bible.h"
#include "store/ref_lists.h"
#include "store/store_errors.h"

namespace {

namespace err = store_errors;

std::string trimmedCopy(std::string_view s) {
    return std::string(s.substr(0, static_cast<std::size_t>(trimmedLength(s))));
}

}  // namespace

void Bible::listTopicNames(NameList& names) {
    openTopicIndex();
    UserTopics& userTopics = topics_->topics();
    if (!userTopics.isOpen()) {
        names = NameList(topicNameList_);
        return;
    }
    NameList mine;
    userTopics.listTopics(mine);
    // The index orders its keys byte by byte ("HaMan" before "Hamaaa"); the
    // merge needs both lists in the built-in list's order, without regard to case.
    sortNoCase(mine);
    mergeLists(std::move(mine), NameList(topicNameList_), names);
}

const StringList& Bible::topicNames() {
    NameList names;
    listTopicNames(names);
    allTopicNames_ = names.toStrings();
    return allTopicNames_;
}

void Bible::readTopicRefs(std::uint32_t offset, RefList& refs) {
    refs.clear();
    std::FILE* f = topicRefsFile_.get();
    if (!f) {
        return;  // the topic index did not open, as was said
    }
    const std::string path = programDataDir() + "/velumi.tlc";
    // A read that stops short without an error has met the end of the file:
    // the file is damaged, and the error number says nothing about it.
    auto failure = [&](const char* what) {
        return std::ferror(f) ? path + ": " + lastErrorText() : path + " is damaged: " + what;
    };
    auto fail = [&](StatusCode code, int line, std::string text) {
        meet(Status::fatal(code, err::Bible, line, std::move(text)));
    };
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
        fail(codeOfErrno(errno), err::TopicRefsSeek, path + ": " + lastErrorText());
        return;
    }
    // A read that fails is the system's; one that stops short, the file's.
    auto shortRead = [&] { return std::ferror(f) ? StatusCode::IoError : StatusCode::Damaged; };
    unsigned char head[4];
    if (std::fread(head, 1, 4, f) != 4) {
        fail(shortRead(), err::TopicRefsCount, failure("it ends before a topic's list"));
        return;
    }
    std::size_t n = head[0] | (head[1] << 8);
    if (n > static_cast<std::size_t>(MaxReference)) {
        fail(StatusCode::Damaged, err::TopicRefsCount,
             path + " is damaged: a topic's list counts more than 8000 verses");
        return;
    }
    std::vector<unsigned char> bytes(n * 3);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        fail(shortRead(), err::TopicRefsRead, failure("it ends inside a topic's list"));
        return;
    }
    refs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        refs[i] = Reference{static_cast<std::uint8_t>(bytes[3 * i] + 1), bytes[3 * i + 1],
                            bytes[3 * i + 2]};
    }
}

void Bible::topicIndexVerses(const std::string& topic, RefList& refs) {
    openTopicIndex();
    // Trailing blanks do not count in the comparison below, so they must not
    // steer the lookup past the topic's key either.
    std::string tempStr = trimmedCopy(std::string_view(topic).substr(0, TopicKeyLength));
    upperCase(tempStr);
    refs.clear();
    std::uint32_t value = 0;
    if (kfLookup(topicIndex_, tempStr, value, KfFindAtLeast) == 0) {
        std::string found = trimmedCopy(tempStr);
        std::string wanted = trimmedCopy(topic);
        if (found.size() == wanted.size() && findNoCase(found, wanted) == 0) {
            readTopicRefs(value, refs);
        }
    }
}

bool Bible::searchTopic(RefList& refs, const std::string& topic, bool withinLast) {
    UserTopics& userTopics = topics_->topics();
    foundWords_.clear();
    topicIndexVerses(topic, refs);
    if (userTopics.isOpen()) {
        RefList mine;
        userTopics.getVerses(topic, mine);
        refsOr(refs, mine);
    }
    keepIncluded(refs);
    if (withinLast) {
        refsAnd(refs, lastQuery());
    }
    if (refs.empty()) {
        return false;
    }
    storeLastQuery(refs);
    return true;
}
