#pragma once
// One open version of the scripture: its chapter texts, word index, topic index
// and the user's topics. The version's files lie in the user's data directory
// when the user added it there, else in the program's data directory, which
// also holds the topic index (common/data_dirs.h); a version is known by its base name ("kjv", "mhenry", ...). Texts are Latin-1.
//
// A failure of the shipped files met while an operation runs is a fatal status
// or failed check of module BIBLE, handed to the FatalConditions the Bible was
// given (the program prints it and ends); the operation then finds nothing.
// "Nothing found" is a false result or an empty list.

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal_conditions.h"
#include "common/file_handles.h"
#include "common/keyed_file.h"
#include "common/lzw.h"
#include "common/questions.h"
#include "common/reference.h"
#include "common/util.h"
#include "store/search_memory.h"
#include "store/user_topics.h"
#include "store/user_topics_opener.h"
#include "store/verse_set.h"

// Search-combination codes of searchWords: operator i-1 joins word i to the
// result of the words before it, strictly left to right.
inline constexpr int OpAnd = 0;
inline constexpr int OpOr = 1;
inline constexpr int OpAndNot = 2;

inline constexpr std::size_t MaxBookNameLen = 40;

// The line of verse (0 and 1: the first line) in a chapter text: the line that
// follows the first "\n<verse> "; none when the text has no such line.
std::optional<std::string_view> verseLine(std::string_view chapter, int verse);

// What a Bible opens when it is made: everything (the reader, which then
// reports any missing file at once), or the text, its chapter index and book
// names, the rest when a call first needs it (a command-line run that reads one
// verse touches neither the word nor the topic index).
enum class BibleOpening { Everything, OnDemand };

// The line of every verse of a chapter text, found as verseLine finds it (the
// first line that begins with the verse's number and a blank), in one pass;
// an empty view for a verse the text has no line for.
using VerseLines = std::array<std::optional<std::string_view>, 256>;
void indexVerseLines(std::string_view chapter, VerseLines& lines);

class Bible final {
  public:
    // Opens the version name; openStatus() says whether it opened. A missing
    // name.ref gives the status Missing with the message "Unable to open %s
    // bible. ..."; a data file that cannot be opened or read a fatal status
    // (module BIBLE or MISC\UTIL and its line). The program reports either and
    // ends; nothing but the destructor may be called on a Bible that failed.
    // The last results and the search range are memory's, which outlives the
    // Bible (a switch of versions keeps them); questions answers what a search
    // asks the user. The first Bible made with a memory includes all its books.
    // The user topics are topics' (the study session's, which outlives the
    // Bible and closes them when it goes); without it, the Bible's own.
    Bible(const std::string& name, SearchMemory& memory, Questions& questions,
          UserTopicsOpener& topics, BibleOpening opening = BibleOpening::Everything);
    Bible(const std::string& name, SearchMemory& memory, Questions& questions,
          BibleOpening opening = BibleOpening::Everything);
    // A Bible alone: a memory of its own, and questions answered No unasked.
    explicit Bible(const std::string& name, BibleOpening opening = BibleOpening::Everything);
    ~Bible();
    Bible(const Bible&) = delete;
    Bible& operator=(const Bible&) = delete;

    // Ok when the version opened; else why it did not.
    const Status& openStatus() const { return openStatus_; }
    // Where the fatal conditions that operations meet go from now on (it
    // outlives the Bible); until this is called, the Bible keeps the first
    // one itself (fatalCondition()).
    void setFatalConditions(FatalConditions& fatal) { fatal_ = &fatal; }
    // The first fatal condition met while no FatalConditions was set.
    const Status& fatalCondition() const { return ownFatal_.first; }

    // True when the version's text file (name.ref) exists.
    static bool versionExists(const std::string& name);
    // True for a plain base name (1 to 30 letters, digits, '_' or '-'). A version
    // name becomes part of a file path; no other name can reach outside the
    // program's directory, and none of them exists as a version.
    static bool isVersionName(const std::string& name);
    // The display name of the version name (from name.nam, else name) without
    // opening the version.
    static std::string displayNameOf(const std::string& name);

    // The name from name.nam, else the version name.
    const std::string& displayName() const { return displayName_; }
    // True when the version has no word index (a commentary).
    bool isCommentary() const { return isCommentary_; }
    // True when word searches can run: the version has a word index and it
    // opens. An index that is there but cannot be read is reported (once).
    bool hasWordIndex();
    // Books of the first and of the last chapter key.
    int firstBook() const { return firstBook_; }
    int lastBook() const { return lastBook_; }
    // Number of names in the book-name list (may exceed lastBook()).
    int nBooks() const { return static_cast<int>(bookNameList_.size()); }

    // ---- chapters and verses; book must be 1..nBooks() (failed check) ----

    // The name of ref's book.
    std::string bookName(Reference ref);
    // Number of the first book whose name begins with text, ASCII case ignored;
    // 0 if none. The empty text gives 1.
    int bookNumber(std::string_view text);
    // Number of chapters of ref's book.
    int chapterCount(Reference ref);
    // Number of verses of ref's chapter; 0 when the chapter has none.
    int verseCount(Reference ref);
    // The text of ref's chapter ("N text" lines joined by line feeds) into
    // buffer; false (buffer emptied) when the version has no such chapter.
    bool getChapter(std::string& buffer, Reference ref);
    // "Book C:N text" for ref's verse (verse 0 gives verse 1) into buffer; false
    // when the chapter or verse does not exist; empty text for a commentary.
    bool getVerse(std::string& buffer, Reference ref);
    // The chapter after (before) ref's chapter across books: book, chapter and
    // that chapter's verse count in the verse field. False at the version's end
    // (start).
    bool nextChapter(Reference& result, Reference ref);
    bool previousChapter(Reference& result, Reference ref);

    // ---- searches; each keeps only the books isBookIncluded() passes ----

    // Verses holding words[0] op[0] words[1] op[1] ...; words may hold
    // wildcards. With withinLast only verses also in lastQuery() are kept. The
    // words are combined in full and the range applied before the list is cut,
    // so refs holds the first MaxReference verses of the range; the number
    // found there is returned (and kept as lastFound()). A non-empty result
    // becomes lastQuery().
    std::size_t searchWords(RefList& refs, const StringList& words, const std::vector<int>& ops,
                            bool withinLast);
    // Verses holding the phrase (narrowed by its indexed words, then checked in
    // the verse texts; a phrase of left-out words only is looked for, as whole
    // words, in every verse of the range). With 500 candidates or more the user
    // is asked first. False when none; refs holds the first MaxReference found,
    // lastFound() how many were found; a non-empty result becomes lastQuery().
    bool searchPhrase(RefList& refs, const std::string& phrase, bool withinLast);
    // How many verses the last word or phrase search found in the range; more
    // than MaxReference when its list had to be cut.
    std::size_t lastFound() const { return lastFound_; }
    // Verses of the built-in topic and of the user's topic of that name, merged.
    // False when none; a non-empty result becomes lastQuery().
    bool searchTopic(RefList& refs, const std::string& topic, bool withinLast);
    // The verses of the built-in topic of that name alone, in every book
    // (empty when the index has no such topic); changes no search state.
    void topicIndexVerses(const std::string& topic, RefList& refs);
    // Copies of the index words (or the phrase) the last search matched, for
    // marking them in the chapter shown.
    StringList lastQueryWords();

    // The results of the last search that found anything; kept across versions.
    const RefList& lastQuery() const { return memory_->lastQuery; }
    // The search-range table, entry per book number 1..79 (entry 0 is never
    // set). Kept across versions; change it through include/exclude below.
    const std::array<bool, MaxBooks + 1>& bookIncluded() const { return memory_->bookIncluded; }

    // ---- search range ----

    // Includes exactly the version's books firstBook()..lastBook().
    void includeAllBooks();
    void excludeAllBooks();
    void excludeBook(int book);
    // Includes book if the version holds it, else excludes it; returns the flag set.
    bool includeBook(int book);
    // True when book's flag is set and the version holds the book.
    bool isBookIncluded(int book);

    // True when the word (any case) is one the word index leaves out.
    bool isMasked(std::string_view word);
    // The version's book names, firstBook()..lastBook().
    std::span<const std::string> bookNames();
    // The topic list to offer: user and built-in names merged (each name once,
    // the user's letter case kept) when the user topics are open, else the
    // built-in names. Valid until the next call.
    const StringList& topicNames();
    // The same list in one buffer, as a long list is best handed on.
    void listTopicNames(NameList& names);
    // Empties a list from lastQueryWords().
    void freeWordList(StringList& list);

    // ---- busy cursor of long operations ----

    void beginWait();
    // Advances the cursor at most four times a second however often called.
    void stepWait();
    void endWait();
    // The clock the busy cursor steps by, in milliseconds (default: the wall
    // clock); tests put a clock of their own in its place.
    void setWaitClock(std::function<std::int64_t()> clock) { waitClock_ = std::move(clock); }

    // "Book C:V" or "Book C" (verse 0) into result; false when the text names no
    // book of the list, or a chapter or verse of 0 or above 255.
    bool parseReference(Reference& result, std::string_view text);

    // The user topics (see UserTopicsOpener), opened on first use.
    bool userTopicsUnavailable() { return topics_->unavailable(); }
    UserTopics& userTopics() { return topics_->topics(); }
    bool userTopicsInUse() const { return topics_->inUse(); }
    bool retryUserTopics() { return topics_->retry(); }

    // The verses of one word (wildcards allowed), over all books; not stored as
    // lastQuery(). Used by searchWords.
    void searchWord(RefList& refs, std::string_view word);

  private:
    using File = UniqueFile;

    Status open(const std::string& name, BibleOpening opening);

    bool openWordIndex();
    const StringSet& maskWords();
    void openTopicIndex();
    // The same at open: what stops the version from opening, as a status.
    Status tryOpenWordIndex(bool& opened);
    Status readMaskWords();
    Status tryOpenTopicIndex();
    // False, after the failed check, when ref's book is not one of the list.
    bool requireBook(Reference ref);
    // Hands a fatal status on (nothing for one that is not fatal).
    void meet(const Status& status);
    // The fatal status of a keyed-file call that failed, at line of BIBLE.
    void meetKeyedFileFailure(int line);
    void keepIncluded(RefList& refs);
    void storeLastQuery(const RefList& refs);
    // The words combined, kept to the range (and to lastQuery() with
    // withinLast), without a limit on their number.
    void combineWords(RefList& refs, const StringList& words, const std::vector<int>& ops,
                      bool withinLast);
    // One word's verses without a limit (a wildcard may match more than a
    // list holds).
    void findWord(RefList& refs, std::string_view word, std::size_t limit);
    // Every verse of the books in the range, in order.
    void versesInRange(RefList& refs);
    // Cuts refs to MaxReference after noting how many there were in lastFound_.
    void keepFirstFound(RefList& refs);
    // Expands ref's chapter through sink into buffer; false when the
    // version has no such chapter or its text is damaged (said once). The
    // sink may stop the expansion early and says so in sinkStopped; verses
    // gets the chapter key's verse count.
    bool expandChapter(std::string& buffer, Reference ref, ByteSink& sink, const bool& sinkStopped,
                       int& verses);
    // The chapter text into buffer as far as the lines of verses reach (the
    // whole text when one of them is missing).
    bool getVerseLines(std::string& buffer, Reference ref, std::span<const std::uint8_t> verses,
                       int& verseCount, bool* whole = nullptr);
    // Moves the candidates whose verse text holds phraseCopy (punctuation
    // removed) to the front of refs; returns their number.
    // With wholeWords the phrase must stand between non-letters (the verse's
    // ends count as such).
    std::size_t keepVersesHolding(RefList& refs, const std::string& phraseCopy, bool wholeWords);
    bool findChapterKey(Reference ref, std::string& key, std::uint32_t& value);
    bool stepChapter(Reference& result, Reference ref, bool forward);
    void readTopicRefs(std::uint32_t offset, RefList& refs);

    std::string versionPath_;
    std::string displayName_;
    std::string chapterText_;         // getVerse's chapter, kept for its next verse
    Reference verseChapter_{};        // the chapter chapterText_ holds; book 0: none
    bool verseChapterWhole_ = false;  // all of it, or as far as a verse's line
    int verseChapterVerses_ = 0;      // its verse count in the chapter index
    bool isCommentary_ = false;
    bool onDemand_ = false;
    bool wordIndexTried_ = false;
    bool maskWordsRead_ = false;
    int firstBook_ = 0;
    int lastBook_ = 0;
    KfHandle wordIndex_ = KfClosed;
    KfHandle chapterIndex_ = KfClosed;
    KfHandle topicIndex_ = KfClosed;
    File wordRefsFile_;
    File topicRefsFile_;
    File textFile_;
    std::uint64_t textFileSize_ = 0;
    FileBlocks textBlocks_;  // textFile_ read a block at a time
    StringList bookNameList_;
    StringList topicNameList_;
    StringList allTopicNames_;
    std::vector<std::string> foundWords_;  // a word matched twice is held twice
    StringSet maskWords_;
    VerseSet wordUnion_;  // the lists of a wildcard's words, merged
    int waitFrame_ = 0;
    int lastWaitTick_ = 0;
    Status openStatus_;
    std::function<std::int64_t()> waitClock_;
    KeptFatalCondition ownFatal_;
    FatalConditions* fatal_ = &ownFatal_;
    std::unique_ptr<SearchMemory> ownMemory_;      // a Bible alone
    std::unique_ptr<UserTopicsOpener> ownTopics_;  // a Bible without a session's
    UserTopicsOpener* topics_ = nullptr;
    SearchMemory* memory_ = nullptr;
    FixedAnswer unasked_{false};
    Questions* questions_ = nullptr;
    std::size_t lastFound_ = 0;
};
