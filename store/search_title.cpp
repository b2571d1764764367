/*
 * Names a search by the input that was used: topic first, then phrase, then words, the order in
 * which StudySession::search picks one.
 */
#include "store/search_title.h"

#include "common/util.h"
#include "store/bible.h"
#include "store/study_session.h"

namespace {

const char* opName(int op) {
    switch (op) {
        case OpAnd:
            return " And ";
        case OpAndNot:
            return " And Not ";
        default:
            return " Or ";
    }
}

}  // namespace

std::string searchTitle(const SearchRequest& request) {
    std::string title;
    if (request.topic) {
        // A copy, so that the request keeps its topic as given.
        std::string topic = *request.topic;
        title = "Topic: " + squeezeSpaces(topic);
    } else if (!request.phrase.empty()) {
        title = "Search: \"" + request.phrase + "\"";
    } else {
        title = "Search:";
        for (std::size_t i = 0; i < request.words.size(); ++i) {
            // Word i is joined by ops[i - 1]; testing i == 0 first keeps the subtraction from
            // wrapping. A missing joiner reads as " Or ".
            title += i == 0 ? " " : opName(i - 1 < request.ops.size() ? request.ops[i - 1] : OpOr);
            title += request.words[i];
        }
    }
    if (request.withinLast) {
        title += ", within the verses found before";
    }
    return title;
}
