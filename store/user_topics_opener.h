#pragma once
// The user topics as one session uses them: opened when first needed (made
// when they are missing and can be), and opened again on request when another
// program held them. The study session holds one and gives it to each
// version it opens; a version made alone holds its own.

#include "store/user_topics.h"

class UserTopicsOpener final {
  public:
    // The user topics, opened on the first call; whether they opened, their
    // status() says.
    UserTopics& topics();
    // True when the user topics are not open or were opened read-only.
    bool unavailable();
    // True when the user topics could not be opened only because another
    // program held them.
    bool inUse() const;
    // Opens the user topics again when they were in use; true when they are open.
    bool retry();
    // Closes them; the next use opens them again.
    void close();
    // How long opening waits for another program's change to end (negative:
    // as long as each change waits). A program that must not stall its start
    // waits briefly and retries later.
    void setOpenWait(int milliseconds) { openWaitMs_ = milliseconds; }

  private:
    void open();

    UserTopics topics_;
    bool tried_ = false;
    int openWaitMs_ = -1;
};
