#pragma once
// What a screen reader is told about the program's widgets where Qt's own
// accounts fall short: a combo box named by its label with the item it shows as
// its value (Qt on Linux gives the item as the name), and the role a widget
// plays when its class says something else (the main window a frame, a frame
// round controls a named group, the status text a notification).

#include <QAccessible>

class QWidget;

// Installs the accounts below for the whole program; once is enough, and every
// Dialog does it before its first control exists.
void installAccessibility();

// The widget is announced in this role, with its accessible name (or its
// window title, or a label's text) as its name.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
