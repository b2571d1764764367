#pragma once
// What the parts of the user topics share inside the store: the formatting of
// their messages, the failures that several parts report alike, and the
// look-up of one key of the index.

#include <string>

#include "common/keyed_file_store.h"
#include "common/status.h"

namespace topics_text {

// printf-style formatting of a message text, as long as the text is.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The code of a failure that the system reported by an errno value.
StatusCode codeOfError(int error);
// A write of the user topics in dir that failed with errno error: a full disk
// is said as such, anything else with the system's words.
Status writeFailure(const std::string& dir, int error);
// A change of the index at indexPath that failed (a full disk as writeFailure).
Status indexFailure(const std::string& dir, const std::string& indexPath,
                    const keyed::Result& result);
// A read of the index at indexPath that failed.
Status indexReadFailure(const std::string& indexPath, const keyed::Result& result);
// Whether the index holds exactly key, and its value.
inline bool indexHolds(keyed::KeyedFile& index, const std::string& key, std::uint32_t& value) {
    std::string found = key;
    return index.find(found, value, false).status == 0 && found == key;
}
// How long an operation waits for the lock (UserTopics::setLockWait).
int lockWaitMs();
void setLockWaitMs(int milliseconds);

}  // namespace topics_text
