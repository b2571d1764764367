#pragma once
// The message sink of every test folder: while a MessageRecorder lives, each
// message is recorded and answered from the script (in order), then with the
// fallback answers (OK boxes mb::IdOk, Yes/No boxes the question answer, No
// unless set). The default sink comes back at destruction.
//
// For death tests, the recorder can also write each message to stderr as
// "<caption|style|text>", and showMessagesOnStderr installs a sink that only
// does that; EXPECT_EXIT then matches the text, with literally() for a text
// to be matched as it stands.

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"

class MessageRecorder {
  public:
    struct Message {
        MessageOwner owner = nullptr;
        std::string caption;
        int style = 0;
        std::string text;
    };

    explicit MessageRecorder(std::deque<int> script = {}) : script_(std::move(script)) {
        setMessageSink(
            [this](MessageOwner owner, const std::string& caption, int style,
                   const std::string& text) { return record(owner, caption, style, text); });
    }
    ~MessageRecorder() { setMessageSink({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers for the next messages, in order.
    void answer(int result) { script_.push_back(result); }
    // The answer to questions once the script is used up (default mb::IdNo).
    void setQuestionAnswer(int result) { questionAnswer_ = result; }
    // Also writes every message to stderr, "<caption|style|text>".
    void echoToStderr() { echo_ = true; }

    const std::vector<Message>& messages() const { return messages_; }
    bool empty() const { return messages_.empty(); }
    const Message& last() const { return messages_.back(); }
    void clear() { messages_.clear(); }

  private:
    int record(MessageOwner owner, const std::string& caption, int style, const std::string& text) {
        messages_.push_back(Message{owner, caption, style, text});
        if (echo_) {
            std::fprintf(stderr, "<%s|%d|%s>\n", caption.c_str(), style, text.c_str());
        }
        if (!script_.empty()) {
            const int result = script_.front();
            script_.pop_front();
            return result;
        }
        return (style & 0x0F) == mb::YesNo ? questionAnswer_ : mb::IdOk;
    }

    std::vector<Message> messages_;
    std::deque<int> script_;
    int questionAnswer_ = mb::IdNo;
    bool echo_ = false;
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
