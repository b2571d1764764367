#pragma once
// The main window's three dialog templates, its menu "mymenu" and its
// accelerator table "myAccel".

#include "platform/dialog_template.h"
#include "platform/menu_template.h"
#include "reader/template_choice.h"

// The caption of every template and the name the application goes by.
inline constexpr const char* AppTitle = "Versalume Version 1.2";

DialogTemplate mainWindowTemplate(WindowTemplate which);
MenuTemplate mainMenu();
// The menu with the Version menu listing the added versions (base names, in
// order) after the five: below a separator, each item the version's display
// name, with no Alt letter; then a separator before the dictionary.
MenuTemplate withAddedVersions(MenuTemplate menu, const std::vector<std::string>& versions);
AcceleratorTable mainAccelerators();
