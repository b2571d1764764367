#include "reader/template_choice.h"

#include "common/util.h"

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
    for (const std::string& arg : args) {
        if (equalNoCase(arg, "/res=low")) {
            return WindowTemplate::Low;
        }
        if (equalNoCase(arg, "/res=med")) {
            return WindowTemplate::Medium;
        }
        if (equalNoCase(arg, "/res=high")) {
            return WindowTemplate::High;
        }
    }
    if (!screen.available) {
        return WindowTemplate::Low;
    }
    // Today's screens are wider than the two widths the rule names: a wider one
    // counts as the widest of them it reaches, so it never gets the smallest layout.
    const int width = screen.width >= 1024 ? 1024 : (screen.width >= 800 ? 800 : screen.width);
    if (width == 1024 && screen.letterHeight <= 16) {
        return WindowTemplate::High;
    }
    if (width == 1024 && screen.letterHeight <= 20) {
        return WindowTemplate::Medium;
    }
    if (width == 800 && screen.letterHeight <= 16) {
        return WindowTemplate::Medium;
    }
    return WindowTemplate::Low;
}
