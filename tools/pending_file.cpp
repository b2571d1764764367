#include "tools/pending_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace datawriter {

namespace {

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string tempName(const std::string& path) {
    return path + ".part";
}

// Keyed files are built in memory-backed scratch space when there is some: the
// keyed-file library syncs every insert, which costs a disk flush per key.
class ScratchDirectory {
  public:
    ~ScratchDirectory() {
        // A child forked by the process (a test's death test) leaves it alone.
        if (!path_.empty() && owner_ == getpid()) {
            rmdir(path_.c_str());
        }
    }
    // A file name in scratch space for path, or "" when there is none.
    std::string fileFor(const std::string& path) {
        if (path_.empty() || owner_ != getpid() || access(path_.c_str(), W_OK) != 0) {
            make();
        }
        if (path_.empty()) {
            return {};
        }
        return path_ + "/" + std::to_string(++count_) + "-" + path.substr(path.rfind('/') + 1);
    }

  private:
    void make() {
        path_.clear();
        for (const char* base : {"/dev/shm", "/run/shm"}) {
            std::string pattern = std::string(base) + "/velumi-mkdata-XXXXXX";
            if (access(base, W_OK) == 0 && mkdtemp(pattern.data()) != nullptr) {
                path_ = pattern;
                owner_ = getpid();
                return;
            }
        }
    }

    std::string path_;
    pid_t owner_ = 0;
    int count_ = 0;
};

ScratchDirectory& scratch() {
    static ScratchDirectory dir;
    return dir;
}

// Copies from into the new file to and syncs it.
bool copyFile(const std::string& from, const std::string& to, std::string* error) {
    FilePtr in(std::fopen(from.c_str(), "rb"));
    FilePtr out(std::fopen(to.c_str(), "wb"));
    if (!in || !out) {
        setError(error, systemError("cannot copy to", to));
        return false;
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        if (std::fwrite(buffer, 1, n, out.get()) != n) {
            setError(error, systemError("cannot write", to));
            return false;
        }
    }
    if (std::ferror(in.get()) || std::fflush(out.get()) != 0 || fsync(fileno(out.get())) != 0 ||
        std::fclose(out.release()) != 0) {
        setError(error, systemError("cannot write", to));
        return false;
    }
    return true;
}

}  // namespace

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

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

void PendingFile::putU16(std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    write({b, 2});
}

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
    if (std::fflush(file_.get()) != 0 || fsync(fileno(file_.get())) != 0) {
        setError(error, systemError("cannot write", temp_));
        return false;
    }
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
    : path_(std::move(path)), temp_(tempName(path_)), keyLength_(keyLength) {
    work_ = scratch().fileFor(path_);
    if (work_.empty()) {
        work_ = temp_;
    }
}

PendingKeyedFile::~PendingKeyedFile() {
    closeHandle();
    if (work_ != temp_) {
        std::remove(work_.c_str());
    }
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
    std::remove(work_.c_str());
    if (kfCreate(work_, 1091, "", keyLength_) < 0 || kfOpen(handle_, work_, KfReadWrite) < 0) {
        handle_ = KfClosed;
        setError(error, "cannot create " + work_ + ": " + kfErrorText());
        return false;
    }
    kfSetOption(handle_, 67);
    return true;
}

bool PendingKeyedFile::insert(const std::string& key, std::uint32_t value, std::string* error) {
    if (kfInsert(handle_, key, value) < 0) {
        setError(error, "cannot add a key to " + work_ + ": " + kfErrorText());
        return false;
    }
    return true;
}

bool PendingKeyedFile::commit(std::string* error) {
    if (handle_ == KfClosed || kfFlush(handle_) < 0 || kfClose(handle_) < 0) {
        setError(error, "cannot write " + work_ + ": " + kfErrorText());
        handle_ = KfClosed;
        return false;
    }
    handle_ = KfClosed;
    if (work_ != temp_ && !copyFile(work_, temp_, error)) {
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        setError(error, systemError("cannot rename to", path_));
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace datawriter
