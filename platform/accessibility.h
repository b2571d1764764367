#pragma once
// What a screen reader is told about the program's widgets where Qt's own
// accounts fall short: a combo box named by its label with the item it shows as
// its value (Qt on Linux gives the item as the name), and the role a widget
// plays when its class says something else (the main window a frame, a frame
// round controls a named group, the status text a notification).

#include <QAccessible>
#include <QString>

class QWidget;

// A label's text as it is heard and shown without its Alt-letter marks ("&Book" -> "Book").
QString withoutMnemonics(QString text);

// Installs the accounts below for the whole program; once is enough, and every
// Dialog does it before its first control exists.
void installAccessibility();

// The widget is announced in this role, with its accessible name (or its
// window title, or a label's text) as its name.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Tells a screen reader once what the notification widget (a label in the
// role Notification) now says, wherever the focus is: it is shown again a
// moment later, after the news of the controls that change with it, and once
// for changes that come in a row (a hidden one is shown then). Nothing is said
// while its window is hidden or it is an empty label.
void announceShown(QWidget* notification);
// True while an announcement of the widget waits to be said.
bool announcementPending(const QWidget* notification);
