#pragma once
// A question an operation puts to the user before it goes on ("Continue
// anyway?"). Whoever runs the operation hands in how questions are answered:
// the reader asks in a message box, velumi-cli answers from --yes, a test
// answers from its script. Nothing asks a question through a global.

#include <string>

class Questions {
  public:
    virtual ~Questions() = default;
    // The user's answer to a question with the buttons Yes and No: true for
    // Yes. question is the whole text as the user reads it.
    virtual bool askYesNo(const std::string& question) = 0;
};

// Answers every question the same without asking anyone: the answer of an
// operation that no user watches.
class FixedAnswer final : public Questions {
  public:
    explicit FixedAnswer(bool yes) : yes_(yes) {}
    bool askYesNo(const std::string&) override { return yes_; }

  private:
    bool yes_;
};

// Asks in the program's message box (caption "Versalume", Yes and No,
// system-modal) owned by owner (null: the main window, once there is one), as
// the program's messages are shown: the reader's box, velumi-cli's line on the
// error stream with the answer --yes gives.
class MessageBoxQuestions final : public Questions {
  public:
    explicit MessageBoxQuestions(void* owner = nullptr) : owner_(owner) {}
    bool askYesNo(const std::string& question) override;
    void setOwner(void* owner) { owner_ = owner; }

  private:
    void* owner_;
};
