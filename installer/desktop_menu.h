#pragma once
// The program group on the desktop's applications menu. The installer speaks
// the group commands of the program manager it was made for; here they are
// carried out through xdg-desktop-menu (xdg-utils) in the user's own XDG
// directories: the group becomes a submenu, each item a desktop entry, all
// with the vendor prefix "velumi-" and the BOOK icon.

#include <string>
#include <vector>

class QWidget;

// Starts a conversation. true when the menu can be written: xdg-desktop-menu is
// there and the user's XDG data and configuration directories can be written.
bool progmanOpen(QWidget* parent);
// "[createGroup(name)]", then "[ShowGroup(name,1)]".
void progmanCreateGroup(const std::string& name);
// "[addItem(path,\"title\",,0)]".
void progmanAddItem(const std::string& path, const std::string& title);
// Ends the conversation: the group and its items are installed in one call.
// true when the menu was written.
bool progmanClose();

// Where the failed checks of a command sent outside a conversation say they
// are. Users write these down and report them, so they stay as they are.
namespace progman_errors {
inline constexpr const char* Module = "PROGMAN";
inline constexpr int CreateGroupLine = 87;
inline constexpr int AddItemLine = 104;
inline constexpr int CloseLine = 121;
}  // namespace progman_errors

// Sends one command; true when it was understood in time.
bool ddeExecute(const std::string& command, int seconds);
// The commands of the last conversation, as sent.
const std::vector<std::string>& progmanCommands();

// The group and item titles the installer uses.
inline constexpr const char* MenuGroup = "Versalume";
inline constexpr const char* ReaderTitle = "Versalume";
inline constexpr const char* ManualTitle = "Versalume Manual";
// The manual's title in the menus of earlier installations, removed with them.
inline constexpr const char* EarlierManualTitle = "Manual";

// The desktop entry written for an item: the reader's with its generic name,
// comment, categories, keywords and window class; the path quoted in Exec.
std::string desktopEntryText(const std::string& path, const std::string& title);

// Removes the group and its items (the titles, the reader's first) and the
// icon when the reader's entry starts the program in target; true when there
// was nothing of target's to remove or it was removed.
bool removeMenu(const std::string& target, const std::string& group,
                const std::vector<std::string>& titles);

// The stand-in's program (tests point it at a missing one); empty: found on PATH.
void setDesktopMenuProgram(const std::string& program);
