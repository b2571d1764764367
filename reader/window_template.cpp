/*
 * Picks one of three window layouts from the command line or the screen's measurements, and gives
 * the name under which each layout is known.
 */
#include "reader/window_template.h"

#include <strings.h>

const char* templateName(WindowTemplate which) {
    switch (which) {
        case WindowTemplate::Medium:
            return "800BY600";
        case WindowTemplate::High:
            return "1024BY768";
        case WindowTemplate::Low:
            break;
    }
    return "640BY480";
}

WindowTemplate chooseTemplate(const std::vector<std::string>& args, const ScreenMetrics& screen) {
    // The first matching argument wins, in any letter case, and overrides the screen.
    for (const std::string& arg : args) {
        if (strcasecmp(arg.c_str(), "/res=low") == 0) {
            return WindowTemplate::Low;
        }
        if (strcasecmp(arg.c_str(), "/res=med") == 0) {
            return WindowTemplate::Medium;
        }
        if (strcasecmp(arg.c_str(), "/res=high") == 0) {
            return WindowTemplate::High;
        }
    }
    if (!screen.available) {
        return WindowTemplate::Low;
    }
    // At width 1024, a letter height of 16 gives High, 18 gives Medium and 24 falls through to
    // Low.
    if (screen.width == 1024 && screen.letterHeight <= 16) {
        return WindowTemplate::High;
    }
    if (screen.width == 1024 && screen.letterHeight <= 20) {
        return WindowTemplate::Medium;
    }
    if (screen.width == 800 && screen.letterHeight <= 16) {
        return WindowTemplate::Medium;
    }
    return WindowTemplate::Low;
}
