#include "store/bible.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "common/data_dirs.h"
#include "common/data_format.h"
#include "common/messages.h"
#include "common/wait.h"
#include "store/damaged_files.h"
#include "store/store_errors.h"
#include "store/version_choice.h"

namespace {

// The shipped indexes open read-only and immutable: no other process writes
// them, so they take no locks and need no probe for locking.
constexpr int IndexMode = KfReadOnly;

// What is wrong with an index that exists but cannot be read, from the
// keyed-file library's text ("<path> is not a keyed file: ...").
std::string damageOf(const std::string& path) {
    // Cuts the path off the front, as the callers name the file themselves: "kjv.wnx is not a
    // keyed file" becomes "not a keyed file". Text with neither lead is returned whole.
    std::string text = kfErrorText();
    for (const std::string& lead : {path + " is ", path + ": "}) {
        if (text.rfind(lead, 0) == 0) {
            return text.substr(lead.size());
        }
    }
    return text;
}

// What a fatal message says of an index that exists but cannot be read.
std::string damagedText(const std::string& path) {
    if (!fileExists(path)) {
        return kfErrorText();
    }
    return path + " is damaged: " + damageOf(path);
}

// The fatal status of an index that cannot be opened or read.
Status indexFailure(int line, const std::string& path) {
    const StatusCode code = fileExists(path) ? StatusCode::Damaged : StatusCode::Missing;
    return Status::fatal(code, store_errors::Bible, line, damagedText(path));
}

// The first line of name.nam that is no comment. A file without any line, or
// whose name is blank, is damaged; one of comments only names nothing.
std::string displayNameFrom(const std::string& path, const std::string& fallback) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        return fallback;
    }
    std::string line;
    bool found = readLine(line, MaxDisplayName + 1, f);
    // A failed read that leaves the position at 0 means a file without content. A file of comments
    // only has moved the position, so it falls back to the given name without a report.
    bool empty = !found && std::ftell(f) <= 0;
    std::fclose(f);
    if (empty || (found && trimmedLength(line) == 0)) {
        reportDamagedFile(path, empty ? "it is empty" : "the name it holds is blank");
        return fallback;
    }
    return found ? line : fallback;
}

}  // namespace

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
    return isVersionName(name) && fileExists(versionDirectory(name) + "/" + name + ".ref");
}

std::string Bible::displayNameOf(const std::string& name) {
    if (!isVersionName(name)) {
        return name;
    }
    return displayNameFrom(versionDirectory(name) + "/" + name + ".nam", name);
}

Bible::Bible(const std::string& name, SearchMemory& memory, Questions& questions,
             UserTopicsOpener& topics, BibleOpening opening)
    : topics_(&topics), memory_(&memory), questions_(&questions) {
    openStatus_ = open(name, opening);
}

Bible::Bible(const std::string& name, SearchMemory& memory, Questions& questions,
             BibleOpening opening)
    : ownTopics_(std::make_unique<UserTopicsOpener>()),
      topics_(ownTopics_.get()),
      memory_(&memory),
      questions_(&questions) {
    openStatus_ = open(name, opening);
}

Bible::Bible(const std::string& name, BibleOpening opening)
    : ownMemory_(std::make_unique<SearchMemory>()),
      ownTopics_(std::make_unique<UserTopicsOpener>()),
      topics_(ownTopics_.get()),
      memory_(ownMemory_.get()),
      questions_(&unasked_) {
    openStatus_ = open(name, opening);
}

Status Bible::open(const std::string& name, BibleOpening opening) {
    namespace err = store_errors;
    if (!memory_->rangeSet && kfInit() != 0) {
        return Status::fatal(StatusCode::IoError, err::Bible, err::KfInitFailed, kfErrorText());
    }
    // A version the user added is read from the user's directory (which wins
    // for the same name); the topic index always comes from the program's data.
    versionPath_ = (isVersionName(name) ? versionDirectory(name) : programDataDir()) + "/" + name;
    const bool plainName = isVersionName(name);
    displayName_ = plainName ? displayNameFrom(versionPath_ + ".nam", name) : name;

    if (plainName) {
        textFile_.reset(std::fopen((versionPath_ + ".ref").c_str(), "rb"));
    }
    if (!textFile_) {
        return Status(StatusCode::Missing, versionNotOpenedText(name));
    }
    textBlocks_ = FileBlocks(fileno(textFile_.get()));
    struct stat st {};
    textFileSize_ =
        ::fstat(fileno(textFile_.get()), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;

    if (kfOpen(chapterIndex_, versionPath_ + ".vnx", IndexMode) != 0) {
        return indexFailure(err::ChapterIndexOpen, versionPath_ + ".vnx");
    }
    std::string key;
    std::uint32_t value = 0;
    if (kfFirst(chapterIndex_, key, value) != 0 || key.empty()) {
        return indexFailure(err::ChapterIndexFirst, versionPath_ + ".vnx");
    }
    firstBook_ = static_cast<std::uint8_t>(key[0]);
    if (kfLast(chapterIndex_, key, value) != 0 || key.empty()) {
        return indexFailure(err::ChapterIndexLast, versionPath_ + ".vnx");
    }
    lastBook_ = static_cast<std::uint8_t>(key[0]);

    onDemand_ = opening == BibleOpening::OnDemand;
    // A version without a word index is a commentary; one whose index is
    // there but damaged keeps its verses, only its searches are unavailable.
    isCommentary_ = fileExists(versionPath_ + ".wnx") == 0;
    if (!onDemand_) {
        bool opened = false;
        if (Status s = tryOpenWordIndex(opened); !s.ok()) {
            return s;
        }
        if (Status s = readMaskWords(); !s.ok()) {
            return s;
        }
    }
    if (Status s =
            readList(bookNameList_, versionPath_ + ".bnm", MaxBookNameLength + 1, MaxBooks + 1);
        !s.ok()) {
        return s;
    }
    // Every book of the chapter index needs its name; a list that is empty or
    // stops short of the last book is damaged.
    if (nBooks() < lastBook_) {
        return Status::fatal(
            StatusCode::Damaged, err::Bible, err::BookNamesShort,
            versionPath_ + ".bnm is damaged: it names " + std::to_string(nBooks()) +
                " books, but the chapter index holds books up to " + std::to_string(lastBook_));
    }
    if (!memory_->rangeSet) {
        includeAllBooks();
    }
    if (!onDemand_) {
        if (Status s = tryOpenTopicIndex(); !s.ok()) {
            return s;
        }
        topics_->topics();
    }

    memory_->lastQuery.reserve(MaxReference + 1);
    waitFrame_ = 0;
    memory_->rangeSet = true;
    return {};
}

bool Bible::openWordIndex() {
    bool opened = false;
    meet(tryOpenWordIndex(opened));
    return opened;
}

Status Bible::tryOpenWordIndex(bool& opened) {
    opened = wordIndex_ >= 0;
    if (opened || wordIndexTried_) {
        return {};
    }
    wordIndexTried_ = true;
    const std::string path = versionPath_ + ".wnx";
    if (kfOpen(wordIndex_, path, IndexMode) != 0) {
        wordIndex_ = KfClosed;
        // A missing word index makes the version a commentary; one that is
        // there but cannot be read is a failure of that file.
        if (fileExists(path)) {
            reportDamagedFile(path, damageOf(path) +
                                        ", so word and phrase searches are unavailable in this "
                                        "version");
        }
        kfSetStatus(0);
        return {};
    }
    wordRefsFile_.reset(std::fopen((versionPath_ + ".wlc").c_str(), "rb"));
    if (!wordRefsFile_) {
        return Status::fatal(codeOfErrno(errno), store_errors::Bible, store_errors::WordRefsOpen,
                             lastErrorText());
    }
    opened = true;
    return {};
}

bool Bible::hasWordIndex() {
    return !isCommentary_ && openWordIndex();
}

const StringSet& Bible::maskWords() {
    meet(readMaskWords());
    return maskWords_;
}

Status Bible::readMaskWords() {
    if (maskWordsRead_) {
        return {};
    }
    maskWordsRead_ = true;
    return readItems(maskWords_, versionPath_ + ".msk");
}

void Bible::openTopicIndex() {
    meet(tryOpenTopicIndex());
}

Status Bible::tryOpenTopicIndex() {
    if (topicIndex_ >= 0) {
        return {};
    }
    namespace err = store_errors;
    const std::string dir = programDataDir() + "/";
    if (Status s = readList(topicNameList_, dir + "velumi.tnm", TopicKeyLength, TopicListItems);
        !s.ok()) {
        return s;
    }
    if (topicNameList_.empty()) {
        reportDamagedFile(dir + "velumi.tnm", "it holds no topic names");
    }
    if (kfOpenLookup(topicIndex_, dir + "velumi.tnx", IndexMode) != 0) {
        return indexFailure(err::TopicIndexOpen, dir + "velumi.tnx");
    }
    topicRefsFile_.reset(std::fopen((dir + "velumi.tlc").c_str(), "rb"));
    if (!topicRefsFile_) {
        return Status::fatal(codeOfErrno(errno), err::Bible, err::TopicRefsOpen, lastErrorText());
    }
    return {};
}

void Bible::meet(const Status& status) {
    if (status.isFatal()) {
        fatal_->met(status);
    }
}

void Bible::meetKeyedFileFailure(int line) {
    const StatusCode code = kfErrorCode();
    meet(Status::fatal(code == StatusCode::Ok ? StatusCode::IoError : code, store_errors::Bible,
                       line, kfErrorText()));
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
    // The user topics go with the Bible that holds them, or with the session.
}

void Bible::includeAllBooks() {
    auto& flags = memory_->bookIncluded;
    for (int b = 1; b <= nBooks() && b <= MaxBooks; ++b) {
        flags[b] = false;
    }
    for (int b = std::max(firstBook_, 1); b <= lastBook_ && b <= MaxBooks; ++b) {
        flags[b] = true;
    }
}

void Bible::excludeAllBooks() {
    auto& flags = memory_->bookIncluded;
    for (int b = 1; b <= nBooks() && b <= MaxBooks; ++b) {
        flags[b] = false;
    }
}

void Bible::excludeBook(int book) {
    if (book >= 1 && book <= MaxBooks) {
        memory_->bookIncluded[book] = false;
    }
}

bool Bible::includeBook(int book) {
    if (book < 1 || book > MaxBooks) {
        return false;
    }
    bool flag = book >= firstBook_ && book <= lastBook_;
    memory_->bookIncluded[book] = flag;
    return flag;
}

bool Bible::isBookIncluded(int book) {
    return book >= 1 && book <= MaxBooks && memory_->bookIncluded[book] && book >= firstBook_ &&
           book <= lastBook_;
}

void Bible::keepIncluded(RefList& refs) {
    std::erase_if(refs, [this](Reference r) { return !isBookIncluded(r.book); });
}

void Bible::storeLastQuery(const RefList& refs) {
    if (!refs.empty()) {
        memory_->lastQuery = refs;
    }
}

bool Bible::isMasked(std::string_view word) {
    // The lookup uses an upper-case copy, so "The" is looked for as "THE".
    std::string upper(word);
    upperCase(upper);
    return maskWords().contains(upper);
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
    if (!waitShown()) {
        return;
    }
    using namespace std::chrono;
    const std::int64_t ms =
        waitClock_ ? waitClock_()
                   : duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    int bucket = static_cast<int>((ms % 1000) / 10) / 33;
    if (bucket == lastWaitTick_) {
        return;
    }
    waitFrame_ = (waitFrame_ + 1) % 5;
    waitFrame(waitFrame_);
    lastWaitTick_ = bucket;
}

void Bible::endWait() {
    waitEnd();
}
