#pragma once
// The message boxes of the GUI: the sink of common/messages.h shown as a
// QMessageBox owned by the window given, and a recording sink for tests that
// answers from a script instead of showing anything.

#include <deque>
#include <string>
#include <vector>

#include "common/messages.h"

class QWidget;

// The owner handle of a window, and back.
inline MessageOwner messageOwner(QWidget* window) {
    return window;
}
inline QWidget* ownerWindow(MessageOwner owner) {
    return static_cast<QWidget*>(owner);
}

// Shows one box: the style's buttons (OK, or Yes and No) and icon (stop,
// exclamation); application-modal with SystemModal. The arrow cursor is shown
// while the box is up and the previous cursor comes back after. Returns
// mb::IdOk, mb::IdYes or mb::IdNo (closing a Yes/No box without a choice: No).
int showMessageBox(QWidget* owner, const std::string& caption, int style, const std::string& text);

// Makes showMessageBox the message sink of the process.
void installGuiMessageSink();

// While it lives, the message sink: every message is recorded and answered from
// the script (in order), then with the fallback answers (OK boxes mb::IdOk,
// Yes/No boxes the question answer). The default sink comes back at
// destruction.
class MessageRecorder {
  public:
    struct Message {
        MessageOwner owner = nullptr;
        std::string caption;
        int style = 0;
        std::string text;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers for the next messages, in order.
    void answer(int result) { script_.push_back(result); }
    // The answer to questions once the script is used up (default mb::IdNo).
    void setQuestionAnswer(int result) { questionAnswer_ = result; }

    const std::vector<Message>& messages() const { return messages_; }
    bool empty() const { return messages_.empty(); }
    const Message& last() const { return messages_.back(); }
    void clear() { messages_.clear(); }

  private:
    int record(MessageOwner owner, const std::string& caption, int style, const std::string& text);

    std::vector<Message> messages_;
    std::deque<int> script_;
    int questionAnswer_ = mb::IdNo;
};
