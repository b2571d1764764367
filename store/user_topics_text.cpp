// The messages of the user topics: formatted as long as they are, each with
// the code that callers decide by.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "store/user_topics_internal.h"

namespace {

// A change of another program takes milliseconds; this much waiting means it
// is stuck or holds the files on purpose.
int waitForLockMs = 5000;

}  // namespace

namespace topics_text {

std::string format(const char* fmt, ...) {
    // As long as the text is: a message names paths, which may be long.
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    }
    va_end(again);
    return text;
}

StatusCode codeOfError(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return StatusCode::Full;
        case ENOENT:
            return StatusCode::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return StatusCode::Denied;
        case EAGAIN:
            return StatusCode::Busy;
        default:
            return StatusCode::IoError;
    }
}

Status writeFailure(const std::string& dir, int error) {
    if (codeOfError(error) == StatusCode::Full) {
        return Status(StatusCode::Full,
                      format("There is not enough space on the disk for the user topics in %s. "
                             "Nothing was changed; free some space and try again.",
                             dir.c_str()));
    }
    return Status(codeOfError(error),
                  format("The user topics in %s could not be written: %s. Nothing was changed.",
                         dir.c_str(), std::strerror(error)));
}

Status indexFailure(const std::string& dir, const std::string& indexPath,
                    const keyed::Result& result) {
    if (result.code == StatusCode::Full) {
        return writeFailure(dir, ENOSPC);
    }
    const char* reason = result.error.empty() ? "unknown error" : result.error.c_str();
    return Status(result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
                  format("The user topics index %s could not be changed: %s. Nothing was changed.",
                         indexPath.c_str(), reason));
}

Status indexReadFailure(const std::string& indexPath, const keyed::Result& result) {
    const char* reason = result.error.empty() ? "unknown error" : result.error.c_str();
    return Status(result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
                  format("The user topics index %s cannot be read: %s.", indexPath.c_str(),
                         reason));
}

int lockWaitMs() {
    return waitForLockMs;
}

void setLockWaitMs(int milliseconds) {
    waitForLockMs = milliseconds;
}

}  // namespace topics_text
