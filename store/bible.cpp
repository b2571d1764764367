#include "store/bible.h"

#include <chrono>
#include <cstdlib>

#include "common/messages.h"
#include "common/program_path.h"
#include "common/wait.h"
#include "store/store_errors.h"
#include "store/store_state.h"
#include "store/version_choice.h"

namespace {

using store_state::state;

constexpr int ChapterBufferSize = 65000;

int indexMode(const std::string& path) {
    return KfReadOnly + (lockingAvailable(path) == 1 ? KfShared : 0);
}

std::string displayNameFrom(const std::string& path, const std::string& fallback) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        return fallback;
    }
    std::string line;
    bool found = readLine(line, 80, f);
    std::fclose(f);
    return found ? line : fallback;
}

}  // namespace

const RefList& lastQuery() {
    return state().lastQuery;
}

const std::array<bool, MaxBooks + 1>& bookIncluded() {
    return state().bookIncluded;
}

bool Bible::isVersionName(const std::string& name) {
    if (name.empty() || name.size() > 30) {
        return false;
    }
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool Bible::versionExists(const std::string& name) {
    return isVersionName(name) && fileExists(programDir() + "/" + name + ".ref") == 1;
}

void Bible::freeLastQuery() {
    state().lastQuery.clear();
    state().lastQuery.shrink_to_fit();
    state().lastQueryAllocated = false;
}

Bible::Bible(const std::string& name) {
    namespace err = store_errors;
    if (!state().storeInitialised && kfInit(40, 256) != 0) {
        fatalMessage(err::Bible, err::KfInitFailed, kfErrorText());
    }
    versionPath_ = programDir() + "/" + name;
    const bool plainName = isVersionName(name);
    displayName_ = plainName ? displayNameFrom(versionPath_ + ".nam", name) : name;

    if (plainName) {
        textFile_.reset(std::fopen((versionPath_ + ".ref").c_str(), "rb"));
    }
    if (!textFile_) {
        showVersionNotOpened(mainOwner(), name);
        std::exit(1);
    }

    // One probe decides the mode of every index the version opens.
    const int mode = indexMode(versionPath_);
    if (kfOpen(chapterIndex_, versionPath_ + ".vnx", mode) != 0) {
        fatalMessage(err::Bible, err::ChapterIndexOpen, kfErrorText());
    }
    kfSetOption(chapterIndex_, 67);
    std::string key;
    std::uint32_t value = 0;
    if (kfFirst(chapterIndex_, key, value) != 0 || key.empty()) {
        fatalMessage(err::Bible, err::ChapterIndexFirst, kfErrorText());
    }
    firstBook_ = static_cast<std::uint8_t>(key[0]);
    if (kfLast(chapterIndex_, key, value) != 0 || key.empty()) {
        fatalMessage(err::Bible, err::ChapterIndexLast, kfErrorText());
    }
    lastBook_ = static_cast<std::uint8_t>(key[0]);

    if (kfOpen(wordIndex_, versionPath_ + ".wnx", mode) != 0) {
        kfSetStatus(0);
        wordIndex_ = KfClosed;
        isCommentary_ = true;
    } else {
        kfSetOption(wordIndex_, 67);
        wordRefsFile_.reset(std::fopen((versionPath_ + ".wlc").c_str(), "rb"));
        if (!wordRefsFile_) {
            fatalMessage(err::Bible, err::WordRefsOpen, lastErrorText());
        }
        isCommentary_ = false;
    }

    readItems(maskWords_, versionPath_ + ".msk");
    readList(bookNameList_, versionPath_ + ".bnm", 40, MaxBooks + 1);
    if (!state().storeInitialised) {
        includeAllBooks();
    }

    const std::string dir = programDir() + "/";
    readList(topicNameList_, dir + "velumi.tnm", 255, 500);
    if (kfOpenLookup(topicIndex_, dir + "velumi.tnx", mode) != 0) {
        fatalMessage(err::Bible, err::TopicIndexOpen, kfErrorText());
    }
    topicRefsFile_.reset(std::fopen((dir + "velumi.tlc").c_str(), "rb"));
    if (!topicRefsFile_) {
        fatalMessage(err::Bible, err::TopicRefsOpen, lastErrorText());
    }

    const std::string topicsBase = "velumi.unx";
    if (!userTopics_.open(topicsBase) && !UserTopics::topicsDirReadOnly() &&
        userTopics_.create(topicsBase)) {
        userTopics_.open(topicsBase);
    }

    chapterText_.reserve(ChapterBufferSize);
    if (!state().lastQueryAllocated) {
        state().lastQuery.clear();
        state().lastQuery.reserve(MaxReference + 1);
        state().lastQueryAllocated = true;
    }
    waitFrame_ = 0;
    state().storeInitialised = true;
}

Bible::~Bible() {
    if (wordIndex_ >= 0) {
        kfClose(wordIndex_);
    }
    if (chapterIndex_ >= 0) {
        kfClose(chapterIndex_);
    }
    if (topicIndex_ >= 0) {
        kfCloseLookup(topicIndex_);
    }
    userTopics_.close();
}

void Bible::includeAllBooks() {
    auto& flags = state().bookIncluded;
    for (int b = 1; b <= nBooks() && b <= MaxBooks; ++b) {
        flags[b] = false;
    }
    for (int b = std::max(firstBook_, 1); b <= lastBook_ && b <= MaxBooks; ++b) {
        flags[b] = true;
    }
}

void Bible::excludeAllBooks() {
    auto& flags = state().bookIncluded;
    for (int b = 1; b <= nBooks() && b <= MaxBooks; ++b) {
        flags[b] = false;
    }
}

void Bible::excludeBook(int book) {
    if (book >= 1 && book <= MaxBooks) {
        state().bookIncluded[book] = false;
    }
}

bool Bible::includeBook(int book) {
    if (book < 1 || book > MaxBooks) {
        return false;
    }
    bool flag = book >= firstBook_ && book <= lastBook_;
    state().bookIncluded[book] = flag;
    return flag;
}

bool Bible::isBookIncluded(int book) {
    return book >= 1 && book <= MaxBooks && state().bookIncluded[book] && book >= firstBook_ &&
           book <= lastBook_;
}

void Bible::keepIncluded(RefList& refs) {
    std::erase_if(refs, [this](Reference r) { return !isBookIncluded(r.book); });
}

void Bible::storeLastQuery(const RefList& refs) {
    if (!refs.empty()) {
        state().lastQuery = refs;
    }
}

bool Bible::isMasked(std::string_view word) {
    std::string upper(word);
    upperCase(upper);
    return maskWords_.contains(upper);
}

StringList Bible::lastQueryWords() {
    return StringList(foundWords_.begin(), foundWords_.end());
}

void Bible::freeWordList(StringList& list) {
    list.clear();
}

void Bible::beginWait() {
    waitBegin();
}

void Bible::stepWait() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    int bucket = static_cast<int>((ms % 1000) / 10) / 33;
    if (bucket == state().lastWaitTick) {
        return;
    }
    waitFrame_ = (waitFrame_ + 1) % 5;
    waitFrame(waitFrame_);
    state().lastWaitTick = bucket;
}

void Bible::endWait() {
    waitEnd();
}

bool Bible::userTopicsUnavailable() {
    return !userTopics_.isOpen() || userTopics_.readOnly();
}

UserTopics& Bible::userTopics() {
    return userTopics_;
}
