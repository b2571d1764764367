#pragma once
// The three layouts of the main window, one per screen size, and the rule that
// picks one from the command line ("/res=low|med|high") or from the screen.

#include <string>
#include <vector>

enum class WindowTemplate { Low, Medium, High };

// "640BY480", "800BY600", "1024BY768".
const char* templateName(WindowTemplate which);

struct ScreenMetrics {
    bool available = false;  // false when the screen cannot be measured
    int width = 0;           // pixels
    int letterHeight = 0;    // pixels of the letter "I" in the application font
};

// The first argument equal to "/res=low", "/res=med" or "/res=high" (any letter
// case) decides; otherwise the screen: 1024 wide (or wider) with letters of at
// most 16 pixels gives High, of at most 20 Medium; 800 wide (up to 1023) with
// letters of at most 16 Medium; anything else Low.
WindowTemplate chooseTemplate(const std::vector<std::string>& args, const ScreenMetrics& screen);
