#pragma once
// The session of one user topics operation: it holds the lock for the
// operation and releases it, with any change not made, at the end of the scope.

#include "store/user_topics.h"

class UserTopics::Session {
  public:
    Session(UserTopics& topics, bool change, int waitMs = -1)
        : topics_(topics), ok_(topics.begin(change, waitMs)) {}
    ~Session() {
        topics_.change_.clear();
        topics_.end();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool ok() const { return ok_; }

  private:
    UserTopics& topics_;
    bool ok_;
};
