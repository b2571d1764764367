// The main window's controls and the commands it routes share one number space
// (a button sends its own id as its command): no control may carry the number
// of a menu item, a key or an added version's item, or the command would seem
// to come from the control and the control's number would name a command. The
// check reads the window's own tables, so a new control, menu item or key is
// checked as soon as it is there.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "reader/main_window_ids.h"
#include "reader/main_window_template.h"

namespace {

// Every command number the window routes, with what gives it.
std::map<int, std::string> routedCommands() {
    std::map<int, std::string> commands;
    for (const MenuPopup& popup : mainMenu().popups) {
        for (const MenuItem& item : popup.items) {
            if (item.id != 0) {
                commands.emplace(item.id, "menu item " + popup.text + " > " + item.text);
            }
        }
    }
    for (const Accelerator& key : mainAccelerators()) {
        commands.emplace(key.id, "key " + key.key);
    }
    for (int id = mw::CmdFirstAddedVersion; id <= mw::CmdLastAddedVersion; ++id) {
        commands.emplace(id, "an added version's menu item");
    }
    return commands;
}

TEST(WindowIds, NoControlOfTheMainWindowHasTheNumberOfACommand) {
    const std::map<int, std::string> commands = routedCommands();
    ASSERT_GT(commands.size(), 40u);
    for (WindowTemplate which :
         {WindowTemplate::Low, WindowTemplate::Medium, WindowTemplate::High}) {
        const DialogTemplate window = mainWindowTemplate(which);
        ASSERT_GT(window.controls.size(), 20u) << templateName(which);
        for (const ControlItem& control : window.controls) {
            const auto command = commands.find(control.id);
            EXPECT_TRUE(control.id == IdStatic || command == commands.end())
                << templateName(which) << ": control " << control.id << " (\"" << control.text
                << "\") has the number of " << command->second;
        }
    }
}

}  // namespace
