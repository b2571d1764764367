#pragma once
// A fresh directory under the system's temporary directory, removed with all it
// holds when the test ends (write-protected contents included), and a scope
// that runs in another working directory. Every test folder uses these.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velumi-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
            return;
        }
        path_ = pattern;
        // A death test's child ends by exit() inside the statement, so no
        // destructor of its fixture runs: what it made goes at exit instead.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
            removeAtExit(path_);
        }
    }
    ~TempDir() { remove(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes as they are (binary) and returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
        if (!out.flush()) {
            ADD_FAILURE() << "cannot write " << file(name);
        }
        return file(name);
    }

  private:
    static void remove(const std::string& path) {
        if (path.empty()) {
            return;
        }
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 path, std::filesystem::directory_options::skip_permission_denied, ignored)) {
            if (entry.is_directory(ignored)) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    // Paths removed by an exit handler; the list is made before the handler
    // is registered, so it still lives when the handler runs.
    static std::vector<std::string>& pathsAtExit() {
        static std::vector<std::string> paths;
        return paths;
    }
    static void removeAtExit(const std::string& path) {
        static const bool registered = [] {
            pathsAtExit();
            return std::atexit([] {
                       for (const std::string& p : pathsAtExit()) {
                           remove(p);
                       }
                   }) == 0;
        }();
        (void)registered;
        pathsAtExit().push_back(path);
    }

    std::string path_;
};

// Runs in another working directory until the scope ends.
class WorkingDir {
  public:
    explicit WorkingDir(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDir() { std::filesystem::current_path(old_); }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

  private:
    std::filesystem::path old_;
};
