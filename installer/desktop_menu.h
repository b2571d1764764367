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

// Sends one command; true when it was understood in time.
bool ddeExecute(const std::string& command, int seconds);
// The commands of the last conversation, as sent.
const std::vector<std::string>& progmanCommands();

// The stand-in's program (tests point it at a missing one); empty: found on PATH.
void setDesktopMenuProgram(const std::string& program);
