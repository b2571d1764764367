/*
 * Maps small integer handles to open KeyedFile objects and turns each Result into a plain status
 * number. A call looks its handle up with fileOf, lets the KeyedFile do the work and passes the
 * outcome through record, which keeps the status and the last error for kfStatus, kfErrorText and
 * kfErrorCode. Changes gather in the KeyedFile until kfFlush or kfClose commits them.
 */
#include "common/keyed_file.h"

#include <memory>
#include <vector>

#include "common/keyed_file_store.h"

using keyed::KeyedFile;
using keyed::Result;

namespace {

// A closed file leaves a null entry, so the other handles keep their index.
std::vector<std::unique_ptr<KeyedFile>> files;  // index = handle
int lastStatus = 0;
std::string lastError;
StatusCode lastCode = StatusCode::Ok;

int record(const Result& r) {
    lastStatus = r.status;
    // Success and KfNotFound (203) replace only the status; the text and code of an earlier error
    // stay until the next error or a kfSetStatus of 0 or more.
    if (r.status < 0) {
        lastError = r.error;
        lastCode = r.code;
    }
    return r.status;
}

// Null for a negative handle, one past the table, or a slot whose file was closed.
KeyedFile* fileOf(KfHandle handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= files.size()) {
        return nullptr;
    }
    return files[static_cast<std::size_t>(handle)].get();
}

int badHandle() {
    return record({keyed::BadHandle, "the keyed file is not open"});
}

}  // namespace

int kfInit() {
    // SQLite starts when a file first needs it.
    return record({});
}

const char* kfErrorText() {
    // The pointer holds only until lastError next changes, so a caller that keeps the text must
    // copy it.
    return lastError.c_str();
}

StatusCode kfErrorCode() {
    return lastCode;
}

int kfStatus() {
    return lastStatus;
}

void kfSetLockWait(int milliseconds) {
    // KeyedFile::open reads the wait, so files already open keep the one they started with.
    keyed::setLockWait(milliseconds);
}

void kfSetStatus(int status) {
    lastStatus = status;
    if (status >= 0) {
        lastError.clear();
        lastCode = StatusCode::Ok;
    }
}

int kfCreate(const std::string& path, int keyLength) {
    return record(KeyedFile::create(path, keyLength));
}

int kfOpen(KfHandle& handle, const std::string& path, int mode) {
    // Set first, so that every failing return leaves the caller a closed handle.
    handle = KfClosed;
    Result r;
    std::unique_ptr<KeyedFile> file = KeyedFile::open(path, mode, r);
    if (!file) {
        return record(r);
    }
    // The lowest free slot is reused: with 0, 1 and 2 open, closing 1 makes the next open return
    // 1. A handle kept after its close may then name another file.
    std::size_t slot = 0;
    while (slot < files.size() && files[slot]) {
        ++slot;
    }
    // 32767 is the largest KfHandle. On this return the unique_ptr closes the file just opened.
    if (slot > 32767) {
        return record({keyed::CannotOpen, "too many keyed files open"});
    }
    if (slot == files.size()) {
        files.emplace_back();
    }
    files[slot] = std::move(file);
    handle = static_cast<KfHandle>(slot);
    return record({});
}

int kfClose(KfHandle handle) {
    if (!fileOf(handle)) {
        return badHandle();
    }
    Result r = files[static_cast<std::size_t>(handle)]->flush();
    // The slot is freed even when the flush failed; the handle is closed either way and r still
    // reports the error.
    files[static_cast<std::size_t>(handle)].reset();
    return record(r);
}

int kfFlush(KfHandle handle) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->flush()) : badHandle();
}

int kfVersion(KfHandle handle, std::uint64_t& version) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->version(version)) : badHandle();
}

int kfFind(KfHandle handle, std::string& key, std::uint32_t& value, int mode) {
    KeyedFile* file = fileOf(handle);
    if (!file) {
        return badHandle();
    }
    switch (mode) {
        case KfFindBelow:
            return record(file->find(key, value, true));
        case KfFindAtLeast:
            return record(file->find(key, value, false));
        default:
            return record({keyed::BadMode, "unknown find mode " + std::to_string(mode)});
    }
}

int kfFirst(KfHandle handle, std::string& key, std::uint32_t& value) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->first(key, value)) : badHandle();
}

int kfLast(KfHandle handle, std::string& key, std::uint32_t& value) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->last(key, value)) : badHandle();
}

int kfNext(KfHandle handle, std::string& key, std::uint32_t& value) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->next(key, value)) : badHandle();
}

int kfPrev(KfHandle handle, std::string& key, std::uint32_t& value) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->prev(key, value)) : badHandle();
}

int kfKeys(KfHandle handle, NameList& keys) {
    KeyedFile* file = fileOf(handle);
    if (!file) {
        // KeyedFile::keys empties the list itself; a bad handle must not leave old names in it
        // either.
        keys.clear();
        return badHandle();
    }
    return record(file->keys(keys));
}

int kfEach(KfHandle handle, std::string_view from,
           const std::function<bool(std::string_view key, std::uint32_t value)>& visit) {
    KeyedFile* file = fileOf(handle);
    return file ? record(file->each(from, visit)) : badHandle();
}

int kfInsert(KfHandle handle, const std::string& key, std::uint32_t value) {
    // Keys are cut to the file's key length: at length 4, ABCDE and ABCDF both become ABCD, and
    // the second insert fails as DuplicateKey.
    KeyedFile* file = fileOf(handle);
    return file ? record(file->insert(key, value)) : badHandle();
}

int kfDelete(KfHandle handle, const std::string& key, std::uint32_t value) {
    // Key and value must both match, otherwise nothing is removed and the status is NoSuchPair.
    KeyedFile* file = fileOf(handle);
    return file ? record(file->remove(key, value)) : badHandle();
}

int kfOpenLookup(KfHandle& handle, const std::string& path, int mode) {
    return kfOpen(handle, path, mode);
}

int kfLookup(KfHandle handle, std::string& key, std::uint32_t& value, int mode) {
    return kfFind(handle, key, value, mode);
}

int kfCloseLookup(KfHandle handle) {
    return kfClose(handle);
}
