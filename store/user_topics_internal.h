#pragma once
// What the parts of the user topics share inside the store (their messages are
// formatted by formatText, common/messages.h): the failures that several parts report alike, and
// the look-up of one key of the index.

#include <string>
#include <string_view>

#include "common/keyed_file_store.h"
#include "common/status.h"

namespace topics_text {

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
// A path as a message shows it: valid UTF-8 as it is; control characters
// (C0, DEL, C1) and bytes that are not UTF-8 as \xHH, so that a name never
// breaks a line or the terminal.
std::string shownPath(std::string_view path);
// Why the topics directory dir cannot hold a new pair: it does not exist and
// cannot be made, it is no directory, or the system refuses to write there.
Status directoryProblem(const std::string& dir);
// How long an operation waits for the lock (UserTopics::setLockWait).
int lockWaitMs();
void setLockWaitMs(int milliseconds);

}  // namespace topics_text
