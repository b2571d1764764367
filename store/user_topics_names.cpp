// Where the user topics live and how topic names become keys.

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "common/program_path.h"
#include "common/util.h"
#include "store/user_topics.h"

namespace {

// The words whose first letter is raised in a topic key, in this order.
constexpr const char* RaisedWords[] = {"holy",   "spirit",   "christ",  "god",    "jesus",
                                       "lord",   "epistles", "creator", "father", "man",
                                       "heaven", "son",      "satan"};

bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char raised(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// $VELUMI; empty when it is not set. An empty value names no directory; it
// would otherwise mean the root.
std::string velumiVariable() {
    const char* env = std::getenv("VELUMI");
    return env != nullptr ? env : "";
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string dir = xdg != nullptr ? xdg : "";
    if (dir.empty() || dir[0] != '/') {
        const char* home = std::getenv("HOME");
        dir = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    while (!dir.empty() && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

std::string UserTopics::directory() {
    std::string dir = velumiVariable();
    if (dir.empty()) {
        // An installation that keeps its topics beside the program goes on doing so.
        struct stat st {};
        const std::string program = programDir();
        if (::stat((program + "/velumi.UTL").c_str(), &st) == 0) {
            return program;
        }
        dir = dataHome() + "/versalume";
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

bool UserTopics::makeDirectory() {
    const std::string dir = directory();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    // Each missing level is made for this user alone, as the desktop's data
    // directories are.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        if (::mkdir(dir.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

std::string UserTopics::makePath(std::string_view baseName, std::string_view extension) {
    std::string dir = directory();
    if (dir.back() != '/') {
        dir += '/';
    }
    std::string_view base = baseName;
    std::size_t slash = base.rfind('/');
    if (slash != std::string_view::npos) {
        base.remove_prefix(slash + 1);
    }
    std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) {
        base = base.substr(0, dot);
    }
    return dir + std::string(base) + std::string(extension);
}

std::string UserTopics::normalizeName(std::string_view name) {
    std::string s(name.substr(0, MaxTopicName));
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    for (const char* word : RaisedWords) {
        std::size_t at = s.find(word);
        if (at == std::string::npos) {
            continue;
        }
        std::size_t after = at + std::char_traits<char>::length(word);
        unsigned char next = after < s.size() ? static_cast<unsigned char>(s[after]) : 0;
        if (next == 0 || isAsciiPunctuation(next) || isAsciiSpace(next)) {
            s[at] = raised(s[at]);
        }
    }
    s[0] = raised(s[0]);
    return s;
}

bool UserTopics::topicsDirReadOnly() {
    // The probe makes a scratch file of its own beside the topics files; a
    // file the user keeps there is never touched.
    return dirReadOnly(makePath("temp", ".dat")) == 1;
}
