#pragma once
// What the parts of UserTopics share inside the store: message formatting and
// the session that holds the lock for one operation.

#include <string>

#include "store/user_topics.h"

namespace topics_text {

// printf-style formatting of a message text, as long as the text is.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The code of a failure that the system reported by an errno value.
StatusCode codeOfError(int error);
// Whether a file of this name is there; a link counts, whatever it points at.
bool exists(const std::string& path);
// How long an operation waits for the lock (UserTopics::setLockWait).
int lockWaitMs();

}  // namespace topics_text

// Holds the lock for one operation and releases it, with any change not
// committed, at the end of the scope.
class UserTopics::Session {
  public:
    Session(UserTopics& topics, bool change, int waitMs = -1)
        : topics_(topics), ok_(topics.begin(change, waitMs)) {}
    ~Session() {
        topics_.discard();
        topics_.end();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool ok() const { return ok_; }

  private:
    UserTopics& topics_;
    bool ok_;
};
