/*
 * Holds one user's open version and runs searches in it. A request goes to the topic, phrase or
 * word search, which makes its checks, calls the store between beginWait and endWait, and turns
 * the result into an outcome with a message. The results and range in memory_ belong to the
 * session and are handed to each Bible it opens, so they survive a switch of versions. A version
 * must be open before a search that asks for something or wordSearchRefusal is called, as both use
 * bible_ without testing it.
 */
#include "store/study_session.h"

#include "common/data_dirs.h"
#include "store/bible_dictionary.h"
#include "store/damaged_files.h"
#include "store/search_title.h"

namespace {

using Kind = SearchOutcome::Kind;

SearchOutcome refused(std::string message) {
    SearchOutcome outcome;
    outcome.kind = Kind::Refused;
    outcome.message = std::move(message);
    return outcome;
}

// Nothing found: said in the request's words, unless what was searched is
// damaged, which was said already.
SearchOutcome notFound(std::string message) {
    SearchOutcome outcome;
    outcome.kind = Kind::NotFound;
    if (!damageMetInThisAction()) {
        outcome.message = std::move(message);
    }
    return outcome;
}

// The count is kept apart from refs because it can be larger: with 9000 verses found, refs holds
// 8000 and the message gives both numbers. Below the limit the message stays empty.
SearchOutcome found(RefList refs, std::size_t count, const std::string& description) {
    SearchOutcome outcome;
    outcome.kind = Kind::Found;
    outcome.refs = std::move(refs);
    outcome.found = count;
    // A list holds 8000 references at most: a search that filled it says how
    // many it found.
    outcome.atLimit = fillsFoundList(count);
    if (outcome.atLimit) {
        outcome.message = referencesAtLimitText(count, description);
    }
    return outcome;
}

}  // namespace

SearchRequest panelRequest(std::optional<std::string> topicBoxText, const std::string& phrase,
                           const std::string& firstWord, const std::string& secondWord, int firstOp,
                           bool withinLast) {
    SearchRequest request;
    // No value and an empty text differ: without a value the phrase or words are searched, while
    // an empty text becomes the topic and wins over them.
    if (topicBoxText && !startsWithNoCase(*topicBoxText, "All Topics")) {
        request.topic = std::move(topicBoxText);
    }
    request.phrase = phrase;
    if (!firstWord.empty()) {
        request.words.push_back(firstWord);
        request.ops.push_back(firstOp);
    }
    if (!secondWord.empty()) {
        request.words.push_back(secondWord);
    }
    // The joiner was added along with the first word, before it was known whether a second
    // follows. With "love" alone it would join nothing, so it is dropped.
    if (request.words.size() < 2) {
        request.ops.clear();
    }
    request.withinLast = withinLast;
    return request;
}

StudySession::StudySession(Questions& questions, FatalConditions& fatal)
    : questions_(questions), fatal_(fatal) {}

// Defined here, where BibleDictionary is a complete type, since the header only declares it and
// unique_ptr needs the full type to delete it.
StudySession::~StudySession() {
    closeVersion();
    dictionary_.reset();
}

Status StudySession::openVersion(const std::string& name, BibleOpening opening) {
    trail_.showNothing();
    // The old version must go before the new one is built: assigning to bible_ alone would
    // construct the new Bible while the old one still held the shared file handles.
    closeVersion();
    bible_ = std::make_unique<Bible>(name, memory_, questions_, topics_, opening);
    Status status = bible_->openStatus();
    if (!status.ok()) {
        // Destroys the Bible that reported the failure; status is a separate value and is still
        // good to return.
        closeVersion();
        versionName_.clear();
        return status;
    }
    bible_->setFatalConditions(fatal_);
    versionName_ = name;
    return status;
}

void StudySession::closeVersion() {
    // The Bible goes first because it was given topics_ when built. Both steps also run when no
    // version is open, as on the first opening.
    bible_.reset();
    topics_.close();
}

// Once made, the dictionary stays through switches of versions, so the reference holds until the
// session ends.
BibleDictionary& StudySession::dictionary() {
    if (!dictionary_) {
        dictionary_ = std::make_unique<BibleDictionary>(programDataDir() + "/eastons");
    }
    return *dictionary_;
}

std::optional<std::string> StudySession::wordSearchRefusal() {
    if (std::optional<std::string> refusal = commentaryRefusal(*bible_)) {
        return refusal;
    }
    // A word index that is there but cannot be read has been named by the
    // store as that file's failure.
    if (!bible_->hasWordIndex()) {
        // An empty string is still a refusal, unlike nullopt: the search stops, but there is no
        // second message to show.
        return std::string();
    }
    return std::nullopt;
}

SearchOutcome StudySession::search(const SearchRequest& request) {
    SearchOutcome outcome;
    if (request.topic) {
        outcome = searchTopic(request, *request.topic);
    } else if (!request.phrase.empty()) {
        outcome = searchPhrase(request, request.phrase);
    } else if (!request.words.empty()) {
        outcome = searchWords(request);
    } else {
        // Leaves the kind at NoRequest and the title empty.
        return outcome;
    }
    // Refused and fruitless searches get a title too.
    outcome.title = searchTitle(request);
    return outcome;
}

SearchOutcome StudySession::searchTopic(const SearchRequest& request, const std::string& topic) {
    RefList refs;
    refs.reserve(MaxReference + 1);
    bible_->beginWait();
    const bool any = bible_->searchTopic(refs, topic, request.withinLast);
    bible_->endWait();
    if (!any) {
        return notFound(noTopicsFoundText(topic, request.wording));
    }
    // A topic's list is never cut: there is no ">>" form for topics.
    SearchOutcome outcome;
    outcome.kind = Kind::Found;
    // Must be read before refs is moved from on the next line.
    outcome.found = refs.size();
    outcome.refs = std::move(refs);
    return outcome;
}

// A missing word index is reported before wildcards, and only when the request asks for that
// refusal.
SearchOutcome StudySession::searchPhrase(const SearchRequest& request, const std::string& phrase) {
    if (request.refuseWithoutWordIndex) {
        if (std::optional<std::string> refusal = wordSearchRefusal()) {
            return refused(std::move(*refusal));
        }
    }
    if (std::optional<std::string> refusal = phraseWildcardsRefusal(phrase)) {
        return refused(std::move(*refusal));
    }
    RefList refs;
    refs.reserve(MaxReference + 1);
    bible_->beginWait();
    const bool any = bible_->searchPhrase(refs, phrase, request.withinLast);
    bible_->endWait();
    if (!any) {
        return notFound(noPhrasesFoundText(phrase, request.wording));
    }
    // lastFound belongs to the search just run, so no other search may come between the two calls.
    return found(std::move(refs), bible_->lastFound(), phrase);
}

SearchOutcome StudySession::searchWords(const SearchRequest& request) {
    if (request.refuseWithoutWordIndex) {
        if (std::optional<std::string> refusal = wordSearchRefusal()) {
            return refused(std::move(*refusal));
        }
    }
    // All words pass these two checks before any is tested for being only wildcards. With "*" and
    // "love god", neither left out of the index, the user hears about the space, not about "*".
    for (const std::string& word : request.words) {
        if (std::optional<std::string> refusal = wordIndexedRefusal(*bible_, word)) {
            return refused(std::move(*refusal));
        }
        if (std::optional<std::string> refusal = wordCharactersRefusal(word, request.wording)) {
            return refused(std::move(*refusal));
        }
    }
    for (const std::string& word : request.words) {
        if (std::optional<std::string> refusal = wordInterestingRefusal(word)) {
            return refused(std::move(*refusal));
        }
    }
    // Made once, so that the text for nothing found and the text for a full list name the search
    // alike.
    const std::string description = searchDescription(request.words, request.ops);
    RefList refs;
    refs.reserve(MaxReference + 1);
    bible_->beginWait();
    const std::size_t count =
        bible_->searchWords(refs, request.words, request.ops, request.withinLast);
    bible_->endWait();
    // The list decides whether anything was found; count only goes into the outcome and its
    // message.
    if (refs.empty()) {
        return notFound(noVersesFoundText(description, request.wording));
    }
    return found(std::move(refs), count, description);
}
