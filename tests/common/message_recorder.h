#pragma once
// Message sinks for tests: one that records what would have been shown and
// answers from a script, and one for death tests that writes each message to
// stderr, where EXPECT_EXIT can match it.

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "common/messages.h"

struct ShownMessage {
    std::string caption;
    int style;
    std::string text;
};

class MessageRecorder {
  public:
    explicit MessageRecorder(std::deque<int> answers = {}) : answers_(std::move(answers)) {
        setMessageSink(
            [this](MessageOwner, const std::string& caption, int style, const std::string& text) {
                shown.push_back({caption, style, text});
                if (answers_.empty()) {
                    return mb::IdOk;
                }
                int answer = answers_.front();
                answers_.pop_front();
                return answer;
            });
    }
    ~MessageRecorder() { setMessageSink(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<ShownMessage> shown;

  private:
    std::deque<int> answers_;
};

// For the child of a death test: "<caption|style|text>" on stderr.
inline void showMessagesOnStderr() {
    setMessageSink(
        [](MessageOwner, const std::string& caption, int style, const std::string& text) {
            std::fprintf(stderr, "<%s|%d|%s>\n", caption.c_str(), style, text.c_str());
            return mb::IdOk;
        });
}

// The text as a POSIX extended regular expression matching exactly it.
inline std::string literally(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".[]{}()\\*+?|^$").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}
