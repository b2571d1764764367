#pragma once
// Finds SWORD modules in the trees where they may be installed: the directories
// given on the command line first, then SWORD_PATH, ~/.sword and
// /usr/share/sword. Each tree gets a manager of its own, since libsword pointed
// at one tree sees only that one.

#include <memory>
#include <string>
#include <vector>

namespace sword {
class SWMgr;
class SWModule;
}  // namespace sword

namespace swordsource {

class SwordLibrary {
  public:
    explicit SwordLibrary(std::vector<std::string> firstPaths);
    ~SwordLibrary();
    SwordLibrary(const SwordLibrary&) = delete;
    SwordLibrary& operator=(const SwordLibrary&) = delete;

    // The first module of the first tree that holds one of names; null if none.
    // tree receives the directory it was found in.
    sword::SWModule* find(const std::vector<std::string>& names, std::string* tree = nullptr);

    struct Seen {
        std::string name;
        std::string tree;
        sword::SWModule* module = nullptr;
    };
    // Every Bible module of every tree in name order, tree by tree; a name
    // that an earlier tree holds already is not listed again.
    std::vector<Seen> bibles();

    // The trees searched, in order, existing or not.
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    struct Tree;
    sword::SWMgr* manager(Tree& tree);
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<Tree>> trees_;
};

}  // namespace swordsource
