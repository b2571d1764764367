// The messages of the user topics: formatted as long as they are, each with
// the code that callers decide by.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/messages.h"
#include "store/user_topics_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/text_map.h"

namespace {

// A change of another program takes milliseconds; this much waiting means it
// is stuck or holds the files on purpose.
int waitForLockMs = 5000;

}  // namespace

namespace topics_text {

// Sorts system errors into the codes callers decide by. What is not listed, such as EIO or
// ENOTDIR, becomes IoError.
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

// Makes a path fit for a message: control characters and bytes that are not valid UTF-8 appear as
// \x and two hex digits for each byte. A newline shows as \x0A, and U+0085, stored as C2 85, as
// \xC2\x85.
std::string shownPath(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t at = i;
        const long c = decodeUtf8Strict(path, i);
        if (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)) {
            shown.append(path.substr(at, i - at));
            continue;
        }
        for (std::size_t b = at; b < i; ++b) {
            // Without the unsigned type, a byte above 0x7F could be negative and index outside the
            // digits.
            const auto byte = static_cast<unsigned char>(path[b]);
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

// Works out afterwards why the directory could not be made or used, by looking at it again. If
// nothing wrong is found, the last return gives a message without a cause.
Status directoryProblem(const std::string& dir) {
    const std::string shown = shownPath(dir);
    struct stat st = {};
    if (::stat(dir.c_str(), &st) != 0) {
        // Kept at once, since the calls that follow may overwrite errno.
        int error = errno;
        // A directory that is missing could not be made: the nearest level
        // that is there says why.
        for (std::string up = dir; error == ENOENT && up.size() > 1;) {
            // The search starts before the last character, to pass over a trailing slash; the
            // loop's size test keeps that position from going below 0. "/a/b/" leads to "/a" and
            // then "/", where the length of at least 1 keeps the root, and a relative "data" leads
            // to ".".
            const std::size_t slash = up.find_last_of('/', up.size() - 2);
            up = slash == std::string::npos ? "." : up.substr(0, std::max<std::size_t>(slash, 1));
            struct stat upper = {};
            if (::stat(up.c_str(), &upper) == 0) {
                if (!S_ISDIR(upper.st_mode)) {
                    error = ENOTDIR;
                } else if (::access(up.c_str(), W_OK | X_OK) != 0) {
                    error = errno;
                }
                break;
            }
        }
        // Reached both when stat itself met a file inside the path and when the walk upwards found
        // one.
        if (error == ENOTDIR) {
            return Status(StatusCode::Refused,
                          formatText("The user topics directory %s cannot be made: a part of its "
                                     "path is a file, not a directory.",
                                     shown.c_str()));
        }
        return Status(codeOfError(error),
                      formatText("The user topics directory %s cannot be made: %s.", shown.c_str(),
                                 std::strerror(error)));
    }
    if (!S_ISDIR(st.st_mode)) {
        return Status(
            StatusCode::Refused,
            formatText("The user topics directory %s is a file, not a directory.", shown.c_str()));
    }
    // Making files in a directory takes the right to search it as well as to write it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        return Status(codeOfError(error),
                      formatText("The user topics directory %s cannot be written: %s.",
                                 shown.c_str(), std::strerror(error)));
    }
    return Status(StatusCode::IoError,
                  formatText("The user topics directory %s cannot be written.", shown.c_str()));
}

// dir goes into the message as it is given, so callers pass it in its shown form. A full disk gets
// its own words, as the user can do something about it.
Status writeFailure(const std::string& dir, int error) {
    if (codeOfError(error) == StatusCode::Full) {
        return Status(StatusCode::Full,
                      formatText("There is not enough space on the disk for the user topics in %s. "
                                 "Nothing was changed; free some space and try again.",
                                 dir.c_str()));
    }
    return Status(codeOfError(error),
                  formatText("The user topics in %s could not be written: %s. Nothing was changed.",
                             dir.c_str(), std::strerror(error)));
}

Status indexFailure(const std::string& dir, const std::string& indexPath,
                    const keyed::Result& result) {
    // Handed on so that a full disk reads the same whichever of the two files ran out of space.
    if (result.code == StatusCode::Full) {
        return writeFailure(dir, ENOSPC);
    }
    const std::string reason = result.error.empty() ? "unknown error" : shownPath(result.error);
    return Status(
        result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
        formatText("The user topics index %s could not be changed: %s. Nothing was changed.",
                   shownPath(indexPath).c_str(), reason.c_str()));
}

// For reads, where nothing was going to be changed and the message therefore does not speak of it.
Status indexReadFailure(const std::string& indexPath, const keyed::Result& result) {
    const std::string reason = result.error.empty() ? "unknown error" : shownPath(result.error);
    return Status(result.code == StatusCode::Ok ? StatusCode::IoError : result.code,
                  formatText("The user topics index %s cannot be read: %s.",
                             shownPath(indexPath).c_str(), reason.c_str()));
}

int lockWaitMs() {
    return waitForLockMs;
}

// One value serves the whole process: it applies to whoever asks lockWaitMs() next, not to a
// single set of files.
void setLockWaitMs(int milliseconds) {
    waitForLockMs = milliseconds;
}

}  // namespace topics_text
