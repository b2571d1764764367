#pragma once
// Ordered keyed files: NUL-free byte keys, compared byte by byte, each with one
// 32-bit value. Every index of the system is one. Handles are small integers,
// -1 marks a closed one. Results: 0 success, negative error, positive when no
// key qualifies (KfNotFound past either end). Positioning calls write the key
// they land on back into key and its value into value.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/name_list.h"
#include "common/status.h"

using KfHandle = std::int16_t;
inline constexpr KfHandle KfClosed = -1;
inline constexpr int KfNotFound = 203;

// Open modes: read-write, read-only; KfShared is added when locking works.
inline constexpr int KfReadWrite = 0;
inline constexpr int KfReadOnly = 256;
inline constexpr int KfShared = 1024;

// kfFind modes: KfFindAtLeast lands on the least key greater than or equal to
// the given one, KfFindBelow on the greatest key less than it.
inline constexpr int KfFindAtLeast = 1;
inline constexpr int KfFindBelow = 11;

int kfInit();                  // once per process before any open; 0
const char* kfErrorText();     // text of the last error
StatusCode kfErrorCode();      // code of the last error
int kfStatus();                // status of the last call
void kfSetStatus(int status);  // clears the error state
// How long a change to a read-write file waits for another program's change to
// end before it fails as locked (default 2000 ms); the user topics set it to
// their own lock wait.
void kfSetLockWait(int milliseconds);
// Creates an empty file for keys of up to keyLength bytes; fails when a file
// (or a link) of that name is there.
int kfCreate(const std::string& path, int keyLength);
int kfOpen(KfHandle& handle, const std::string& path, int mode);
int kfClose(KfHandle handle);
// Commits the changes since the last flush and ends a walk in progress, so that
// the file is not held for reading by this handle.
int kfFlush(KfHandle handle);
// A number that changes whenever another handle or program has committed a
// change to the file since the last call.
int kfVersion(KfHandle handle, std::uint64_t& version);
int kfFind(KfHandle handle, std::string& key, std::uint32_t& value, int mode);
int kfFirst(KfHandle handle, std::string& key, std::uint32_t& value);
int kfLast(KfHandle handle, std::string& key, std::uint32_t& value);
int kfNext(KfHandle handle, std::string& key, std::uint32_t& value);
int kfPrev(KfHandle handle, std::string& key, std::uint32_t& value);
// Every key of the file, in order from the first, into keys, in one read of
// the file: what kfFirst and kfNext up to the end would land on, without a
// call per key (after an error, the keys before it). Afterwards the handle
// stands after the last key.
int kfKeys(KfHandle handle, NameList& keys);
// Calls visit with each key and value from the least key >= from on (from the
// first when from is empty), in order, until visit returns false or the keys
// end: what kfFind and kfNext would land on, without a copy of each key (the
// key is valid during the call). 0, or negative after an error. Afterwards the
// handle stands on the key visit stopped at, or after the last.
int kfEach(KfHandle handle, std::string_view from,
           const std::function<bool(std::string_view key, std::uint32_t value)>& visit);
int kfInsert(KfHandle handle, const std::string& key, std::uint32_t value);
int kfDelete(KfHandle handle, const std::string& key, std::uint32_t value);
int kfOpenLookup(KfHandle& handle, const std::string& path, int mode);
int kfLookup(KfHandle handle, std::string& key, std::uint32_t& value, int mode);
int kfCloseLookup(KfHandle handle);
