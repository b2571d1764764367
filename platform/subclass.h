#pragma once
// Subclassing a dialog control: a procedure sees every event of the control
// before the control does, and may swallow it. The process keeps the subclassed
// controls in a table of 5 entries; a sixth ends the program with the fatal
// message "subclass table overflow".

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Dialog;
class QEvent;

// Answers true to swallow the event (the control never sees it), false to pass
// it on to the control's own handling (the previous procedure).
using ControlProc = std::function<bool(QWidget* control, QEvent* event)>;

inline constexpr int SubclassTableSize = 5;

// Where the table's fatal message and failed checks (here and in the
// procedures that look themselves up in it) say they are. Users write these
// down and report them, so they stay as they are.
namespace subclass_errors {
inline constexpr const char* Module = "VELUMI";
inline constexpr int OverflowLine = 0;
inline constexpr int FindEntryLine = 0;
}  // namespace subclass_errors

struct SubclassEntry {
    bool inUse = false;
    QPointer<QWidget> child;
    QPointer<QWidget> parent;
    // What the control had before: its previous procedure (null for the control's
    // own handling, else the procedure of an earlier subclassing).
    ControlProc previous;
};

// Enters control id of parent in the table and installs proc on it. The
// control must exist.
void subclassControl(Dialog& parent, int id, ControlProc proc);
// Gives control id back its previous procedure and frees its entry; a failed
// check when the control is not in the table.
void unsubclassControl(Dialog& parent, int id);

// The table operations: addEntry takes the first free entry (fatal message when
// none is free); removeEntry frees the first entry in use whose parent and child
// match; findEntry gives the first entry in use for child.
void addEntry(QWidget* parent, QWidget* child, ControlProc previous);
void removeEntry(const QWidget* parent, const QWidget* child);
std::optional<SubclassEntry> findEntry(const QWidget* child);
// Entries in use (for tests and checks).
int subclassEntriesInUse();
