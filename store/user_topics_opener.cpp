#include "store/user_topics_opener.h"

void UserTopicsOpener::open() {
    if (tried_) {
        return;
    }
    tried_ = true;
    const std::string topicsBase = "velumi.unx";
    // The directory is made on first use; when it cannot be, opening says why.
    UserTopics::makeDirectory();
    // Files another program holds are in use, not missing: nothing is made then.
    if (!topics_.open(topicsBase, openWaitMs_) && !topics_.inUse() &&
        !UserTopics::topicsDirReadOnly() && topics_.create(topicsBase)) {
        topics_.open(topicsBase, openWaitMs_);
    }
}

UserTopics& UserTopicsOpener::topics() {
    open();
    return topics_;
}

bool UserTopicsOpener::unavailable() {
    open();
    return !topics_.isOpen() || topics_.readOnly();
}

bool UserTopicsOpener::inUse() const {
    return tried_ && !topics_.isOpen() && topics_.inUse();
}

bool UserTopicsOpener::retry() {
    if (inUse()) {
        tried_ = false;
        open();
    }
    return topics_.isOpen();
}

void UserTopicsOpener::close() {
    topics_.close();
    tried_ = false;
}
