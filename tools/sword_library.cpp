/*
 * Looks up SWORD modules across several module directories, kept in order of preference. The
 * constructor only lists the directories; manager() opens each one the first time bibles() or
 * find() reaches it, and an earlier directory wins over a later one. Modules belong to the
 * managers held in the trees, so the pointers handed out last no longer than the library.
 */
#include "tools/sword_library.h"

#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>

namespace swordsource {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives -1 when the file cannot be examined, so a caller testing for a size above zero skips
// missing and empty files alike.
long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Some packaged commentaries name the driver zCom4 although their verse index
// holds the 10-byte records of zCom; read as zCom4 every entry lands on the
// wrong verse. The index sizes tell the two apart.
class Manager final : public sword::SWMgr {
  public:
    // Autoload is off, and so is adding the home directory's modules, which keeps each manager to
    // its own tree. root_ must be set before load(), because createModule reads it.
    explicit Manager(const std::string& path)
        : sword::SWMgr(path.c_str(), false, new sword::MarkupFilterMgr(sword::FMT_PLAIN), false,
                       false),
          root_(path) {
        // Loaded here, not in the base constructor, so that createModule below is used.
        load();
    }

  protected:
    sword::SWModule* createModule(const char* name, const char* driver,
                                  sword::ConfigEntMap& section) override {
        sword::SWBuf drv(driver);
        if (drv == "zCom4" && holdsTenByteIndex(section)) {
            return sword::SWMgr::createModule(name, "zCom", section);
        }
        return sword::SWMgr::createModule(name, driver, section);
    }

  private:
    // A size counts as evidence only when 12 does not divide it: 130 bytes means ten-byte records,
    // while 120 fits both and decides nothing. A file that fits neither, such as 125 bytes, makes
    // the answer false whatever the other one says.
    bool holdsTenByteIndex(sword::ConfigEntMap& section) const {
        auto entry = section.find("DataPath");
        if (entry == section.end()) {
            return false;
        }
        std::string dir = root_ + "/" + entry->second.c_str();
        bool tenByte = false;
        for (const char* file : {"ot.bzv", "nt.bzv"}) {
            long size = fileSize(dir + "/" + file);
            if (size > 0 && size % 12 != 0) {
                if (size % 10 != 0) {
                    return false;
                }
                tenByte = true;
            }
        }
        return tenByte;
    }

    std::string root_;
};

}  // namespace

struct SwordLibrary::Tree {
    std::string path;
    std::unique_ptr<Manager> manager;
    // Tells a tree not yet looked at from one found to have no mods.d, which is not looked at
    // again.
    bool tried = false;
};

SwordLibrary::SwordLibrary(std::vector<std::string> firstPaths) : paths_(std::move(firstPaths)) {
    if (const char* env = std::getenv("SWORD_PATH"); env != nullptr && *env != '\0') {
        paths_.emplace_back(env);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        paths_.push_back(std::string(home) + "/.sword");
    }
    paths_.emplace_back("/usr/share/sword");
    for (const std::string& path : paths_) {
        auto tree = std::make_unique<Tree>();
        tree->path = path;
        trees_.push_back(std::move(tree));
    }
}

SwordLibrary::~SwordLibrary() = default;

sword::SWMgr* SwordLibrary::manager(Tree& tree) {
    if (!tree.tried) {
        tree.tried = true;
        if (isDirectory(tree.path + "/mods.d")) {
            tree.manager = std::make_unique<Manager>(tree.path);
        }
    }
    return tree.manager.get();
}

std::vector<SwordLibrary::Seen> SwordLibrary::bibles() {
    std::vector<Seen> seen;
    std::set<std::string> names;
    for (auto& tree : trees_) {
        sword::SWMgr* mgr = manager(*tree);
        if (mgr == nullptr) {
            continue;
        }
        for (const auto& [name, module] : mgr->getModules()) {
            const char* type = module->getType();
            // The name is recorded last, so a module of another type does not use it up.
            if (type != nullptr && std::string(type) == sword::SWMgr::MODTYPE_BIBLES &&
                names.insert(name.c_str()).second) {
                seen.push_back({name.c_str(), tree->path, module});
            }
        }
    }
    return seen;
}

sword::SWModule* SwordLibrary::find(const std::vector<std::string>& names, std::string* where) {
    for (auto& tree : trees_) {
        sword::SWMgr* mgr = manager(*tree);
        if (mgr == nullptr) {
            continue;
        }
        // Directory order outranks name order: if the first tree has only the second name, that
        // module wins. When nothing matches, where is left untouched.
        for (const std::string& name : names) {
            if (sword::SWModule* module = mgr->getModule(name.c_str())) {
                if (where != nullptr) {
                    *where = tree->path;
                }
                return module;
            }
        }
    }
    return nullptr;
}

}  // namespace swordsource
