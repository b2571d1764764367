#pragma once
// What one user's study needs, without any window: the open version (and the
// versions opened beside it for reading), the last results and the search
// range that a switch of versions keeps, the user topics, the dictionary, the
// searches, and the passage shown with its history.
// The reader and velumi-cli each hold one; they build requests from what the
// user typed and draw the outcomes, and neither repeats a check.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fatal_conditions.h"
#include "common/questions.h"
#include "common/reference.h"
#include "common/util.h"
#include "store/bible.h"
#include "store/reading_trail.h"
#include "store/search_checks.h"
#include "store/search_memory.h"
#include "store/user_topics_opener.h"

class BibleDictionary;

// One search as the user asked for it. Of the inputs the topic wins, then the
// phrase, then the words; an input that is empty asks for nothing.
struct SearchRequest {
    // The topic chosen, if any (an empty name is searched for too).
    std::optional<std::string> topic;
    std::string phrase;
    // One word or more; ops[i] joins words[i + 1] to the words before it
    // (OpAnd, OpOr, OpAndNot).
    StringList words;
    std::vector<int> ops;
    // Only among the verses the last search found.
    bool withinLast = false;
    // Whom the messages speak to.
    Wording wording = Wording::Reader;
    // A version without a word index refuses word and phrase searches with a
    // message; otherwise (the reader's panel) they run there and find nothing.
    bool refuseWithoutWordIndex = false;
};

// The words of the search panel: the topic box's text, the phrase, the two
// word fields and the combination chosen for the first word. Blank fields ask
// for nothing; with one word field filled the search is for that word alone.
// A topic box text beginning with "All Topics" (the box's first entry, any
// case) chooses no topic; an empty one (no entry selected) is a topic of its
// own, searched for.
SearchRequest panelRequest(std::optional<std::string> topicBoxText, const std::string& phrase,
                           const std::string& firstWord, const std::string& secondWord, int firstOp,
                           bool withinLast);

struct SearchOutcome {
    enum class Kind {
        NoRequest,  // nothing was asked; nothing is shown
        Refused,    // the input cannot be searched; message says why
        NotFound,   // nothing was found; message says so (empty: a damaged file was named)
        Found,      // refs holds what was found
    };
    Kind kind = Kind::NoRequest;
    // The verses found in the range, at most MaxReference of them.
    RefList refs;
    // How many were found in the range; more than refs holds when the list was cut.
    std::size_t found = 0;
    // True when the list is full (found reached MaxReference): message then
    // says how many were found, to be shown after the verses.
    bool atLimit = false;
    // What to tell the user (caption "Versalume", an OK button); empty: nothing.
    std::string message;
    // What the search was, as a printed list of what it found names it
    // (searchTitle, store/search_title.h).
    std::string title;

    bool foundAny() const { return kind == Kind::Found; }
};

class StudySession {
  public:
    // questions answers what a search asks the user before it goes on; fatal
    // takes the fatal conditions that the versions' operations meet (the
    // program prints them and ends). Both outlive the session.
    StudySession(Questions& questions, FatalConditions& fatal);
    ~StudySession();
    StudySession(const StudySession&) = delete;
    StudySession& operator=(const StudySession&) = delete;

    // Closes the open version and the user topics, then opens name: the two
    // share the keyed-file handles, and the last results and search range
    // carry over; the user topics open again when next used. When name
    // cannot be opened no version is open, and the status says why (the
    // program reports it and ends: see Bible::openStatus). The passage shown
    // was the old version's: nothing is shown until the new one shows one;
    // the place the user went to stays.
    Status openVersion(const std::string& name, BibleOpening opening = BibleOpening::Everything);
    // Closes the open version and the user topics; the last results and
    // search range stay.
    void closeVersion();
    bool hasVersion() const { return bible_ != nullptr; }
    Bible& bible() { return *bible_; }
    // The base name of the open version ("kjv").
    const std::string& versionName() const { return versionName_; }

    // The user topics, opened on first use (made when missing and they can be).
    UserTopics& userTopics() { return topics_.topics(); }
    // True when they are not open or were opened read-only.
    bool userTopicsUnavailable() { return topics_.unavailable(); }
    // True when they could not be opened only because another program held them.
    bool userTopicsInUse() const { return topics_.inUse(); }
    // Opens them again when they were in use; true when they are open.
    bool retryUserTopics() { return topics_.retry(); }
    // How long opening them waits for another program's change to end
    // (negative, the default: as long as each change waits).
    void setUserTopicsWait(int milliseconds) { topics_.setOpenWait(milliseconds); }

    // Where the fatal conditions met by the versions' operations go: what
    // the session was given, for versions opened beside the session's.
    FatalConditions& fatalConditions() { return fatal_; }

    // The dictionary, opened on first use.
    BibleDictionary& dictionary();

    // The passage shown, the place the user went to, and the history.
    ReadingTrail& trail() { return trail_; }
    const ReadingTrail& trail() const { return trail_; }

    // The results of the last search that found anything.
    const RefList& lastResults() const { return memory_.lastQuery; }

    // Runs the search the request asks for in the open version.
    SearchOutcome search(const SearchRequest& request);
    // Nothing when word searches can run in the open version, else the
    // message that refuses them (empty when a damaged index was named already).
    std::optional<std::string> wordSearchRefusal();

  private:
    SearchOutcome searchTopic(const SearchRequest& request, const std::string& topic);
    SearchOutcome searchPhrase(const SearchRequest& request, const std::string& phrase);
    SearchOutcome searchWords(const SearchRequest& request);

    Questions& questions_;
    FatalConditions& fatal_;
    SearchMemory memory_;
    UserTopicsOpener topics_;
    std::unique_ptr<Bible> bible_;
    std::string versionName_;
    std::unique_ptr<BibleDictionary> dictionary_;
    ReadingTrail trail_;
};
