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
AcceleratorTable mainAccelerators();
