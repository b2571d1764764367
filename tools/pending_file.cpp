/*
 * Both classes write to a temporary name beside the target and give the result its real name in
 * commit(), after the data have been flushed and the handle closed. PendingFile remembers a failed
 * write, so a caller may put many values and ask once, at commit(). PendingKeyedFile reports each
 * insert on its own. Until commit() succeeds, the destructors delete the temporary file.
 */
#include "tools/pending_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace datawriter {

namespace {

// Reads errno, so it has to be called before anything else can change it.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string tempName(const std::string& path) {
    return path + ".part";
}

}  // namespace

// Callers that do not want the reason may pass a null pointer.
void setError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// temp_ is made from the member path_, as the parameter has been moved from by then. This needs
// path_ to stay declared before temp_ in the class.
PendingFile::PendingFile(std::string path) : path_(std::move(path)), temp_(tempName(path_)) {}

PendingFile::~PendingFile() {
    if (!committed_) {
        file_.reset();
        std::remove(temp_.c_str());
    }
}

bool PendingFile::open(std::string* error) {
    file_.reset(std::fopen(temp_.c_str(), "wb"));
    if (!file_) {
        setError(error, systemError("cannot create", temp_));
        return false;
    }
    return true;
}

// A failure sticks: later writes are refused and commit() fails, which is why the put methods can
// ignore the result. Writing without an open file counts as a failure too. size_ grows after a
// complete write, so it stays a valid offset.
bool PendingFile::write(std::string_view bytes) {
    if (!file_ || failed_) {
        failed_ = true;
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
        failed_ = true;
        return false;
    }
    size_ += static_cast<std::uint32_t>(bytes.size());
    return true;
}

// Low byte first, whatever the byte order of the machine: 0x1234 is written as 34 12.
void PendingFile::putU16(std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    write({b, 2});
}

// Low byte first as well: 0x01020304 is written as 04 03 02 01.
void PendingFile::putU32(std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    write({b, 4});
}

void PendingFile::putReference(std::uint8_t book, std::uint8_t chapter, std::uint8_t verse) {
    const char b[3] = {static_cast<char>(book), static_cast<char>(chapter),
                       static_cast<char>(verse)};
    write({b, 3});
}

bool PendingFile::commit(std::string* error) {
    if (!file_ || failed_) {
        setError(error, systemError("cannot write", temp_));
        return false;
    }
    // fflush() hands the buffered bytes to the system and fsync() sends them to the disk, in that
    // order, as fsync() knows nothing of the buffer. Both come before the rename, so the real name
    // does not get to stand for data still on their way.
    if (std::fflush(file_.get()) != 0 || fsync(fileno(file_.get())) != 0) {
        setError(error, systemError("cannot write", temp_));
        return false;
    }
    // release() gives up ownership, so the destructor does not close the file a second time. It
    // also means that a second commit() fails.
    if (std::fclose(file_.release()) != 0) {
        setError(error, systemError("cannot write", temp_));
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        setError(error, systemError("cannot rename to", path_));
        return false;
    }
    committed_ = true;
    return true;
}

PendingKeyedFile::PendingKeyedFile(std::string path, int keyLength)
    : path_(std::move(path)), temp_(tempName(path_)), keyLength_(keyLength) {}

// The handle is closed before the file under it is removed.
PendingKeyedFile::~PendingKeyedFile() {
    closeHandle();
    if (!committed_) {
        std::remove(temp_.c_str());
    }
}

void PendingKeyedFile::closeHandle() {
    if (handle_ != KfClosed) {
        kfClose(handle_);
        handle_ = KfClosed;
    }
}

bool PendingKeyedFile::open(std::string* error) {
    // A leftover of a run that was cut off goes first, so that kfCreate() meets no old file under
    // this name.
    std::remove(temp_.c_str());
    if (kfCreate(temp_, keyLength_) < 0 || kfOpen(handle_, temp_, KfReadWrite) < 0) {
        handle_ = KfClosed;
        setError(error, "cannot create " + temp_ + ": " + kfErrorText());
        return false;
    }
    return true;
}

// A failure is not remembered here: the caller must check each result and must not commit after a
// false.
bool PendingKeyedFile::insert(const std::string& key, std::uint32_t value, std::string* error) {
    if (kfInsert(handle_, key, value) < 0) {
        setError(error, "cannot add a key to " + temp_ + ": " + kfErrorText());
        return false;
    }
    return true;
}

bool PendingKeyedFile::commit(std::string* error) {
    if (handle_ == KfClosed || kfFlush(handle_) < 0 || kfClose(handle_) < 0) {
        setError(error, "cannot write " + temp_ + ": " + kfErrorText());
        handle_ = KfClosed;
        return false;
    }
    // Marked closed at once, so that the destructor leaves the handle alone even if the rename
    // fails; the temporary file is then still removed.
    handle_ = KfClosed;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        setError(error, systemError("cannot rename to", path_));
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace datawriter
