#pragma once
// A window menu and its accelerator keys as tables. Each item is one command id;
// the text after a tab ("E&xit\tAlt+X") is the key shown right-aligned.

#include <string>
#include <vector>

struct MenuItem {
    int id = 0;        // 0: a separator
    std::string text;  // Latin-1
};

struct MenuPopup {
    std::string text;  // "&File"
    std::vector<MenuItem> items;
};

struct MenuTemplate {
    std::string name;  // "mymenu"
    std::vector<MenuPopup> popups;
};

// One accelerator: a key in QKeySequence's portable form ("Ctrl+A", "Alt+X")
// giving the command id. A key fires only while its command's menu item (if the
// menu has one) is enabled, and only while its window is the active one.
struct Accelerator {
    std::string key;
    int id = 0;
};

using AcceleratorTable = std::vector<Accelerator>;
