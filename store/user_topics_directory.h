#pragma once
// The directory of the user topics: the names of the files in it, the lock
// under which programs make a new pair there, the scratch files a new pair is
// made under, and the removal of scratch files that killed runs left behind.
// Where the directory is and how it is made are UserTopics::directory() and
// UserTopics::makeDirectory().

#include <cstdint>
#include <string>
#include <string_view>

namespace topics_dir {

// The paths of a pair of user topics and its journal, from a base name.
struct Paths {
    explicit Paths(std::string_view baseName);
    std::string record;   // ".UTL"
    std::string index;    // ".UTX"
    std::string journal;  // ".UTJ"
};

// The directory holding path, as "dir/.".
std::string directoryOf(const std::string& path);
// The directory holding path as messages name it: no trailing '/', "." for none.
std::string shownDirectory(const std::string& path);
// Whether a file of this name is there; a link counts, whatever it points at.
bool exists(const std::string& path);

// The scratch name under which a file of the pair is made before it is linked
// into place: ".velumi-PID" and the extension, beside path.
std::string scratchPath(const std::string& path, std::string_view extension);
// Moves a finished scratch file to its name; fails rather than replace a file
// that is there. The scratch name is gone afterwards either way.
bool linkIntoPlace(const std::string& scratch, const std::string& path);
// The process that made a scratch file of ours, by its name; -1 for any other
// name or a size ours never have.
long scratchOwner(std::string_view name, std::int64_t size);
// Removes the scratch files in dir of processes that are gone: only files of
// our own scratch names, regular, small, this user's, at least a minute old;
// never anything else.
void removeStaleScratch(const std::string& dir);

// Whether only its owner, this user, can make and remove files in dir: then
// the journal's file may be kept between changes.
bool onlyOwnerWrites(const std::string& dir);

// Holds a lock on a directory for as long as it lives: the programs that make
// the pair there exclude each other with it. A file system that keeps no such
// locks is used without.
class DirectoryLock {
  public:
    DirectoryLock(const std::string& dir, int waitMs);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    // Whether another program held the lock for longer than the wait.
    bool busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
};

}  // namespace topics_dir
