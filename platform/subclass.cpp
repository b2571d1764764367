/*
 * Runs control procedures as Qt event filters and records them in a fixed table shared by the
 * whole process. subclassControl notes the procedure in force, claims a slot, then creates a
 * filter, ties it to that slot and installs it; unsubclassControl takes a filter off and clears
 * its slot. Qt calls the filter installed last first, so an older procedure on the same control
 * gets an event only when the newer one answers false.
 */
#include "platform/subclass.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <array>

#include "common/messages.h"
#include "platform/dialog.h"
#include "platform/program_end.h"

namespace {

// The event filter that stands for an installed procedure.
class ProcFilter final : public QObject {
  public:
    ProcFilter(QWidget* control, ControlProc proc)
        : QObject(control), control_(control), proc_(std::move(proc)) {}
    const ControlProc& proc() const { return proc_; }

  protected:
    // The watched object is ignored because it may be the viewport of a scroll area; the procedure
    // is handed the control itself either way.
    bool eventFilter(QObject*, QEvent* event) override { return proc_(control_, event); }

  private:
    QWidget* control_;  // the filter's parent
    ControlProc proc_;
};

struct Slot {
    SubclassEntry entry;
    QPointer<ProcFilter> filter;  // owned by the control as its Qt child
};

std::array<Slot, SubclassTableSize>& table() {
    static std::array<Slot, SubclassTableSize> entries;  // all free at first use
    return entries;
}

Slot* slotFor(const QWidget* child) {
    for (Slot& s : table()) {
        if (s.entry.inUse && s.entry.child == child) {
            return &s;
        }
    }
    return nullptr;
}

// A scroll area (the text pane) gets its mouse events through its viewport.
void watch(QWidget* control, ProcFilter* filter) {
    control->installEventFilter(filter);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->installEventFilter(filter);
    }
}

// Mirrors watch: the filter sits on two objects for a scroll area and has to come off both.
void unwatch(QWidget* control, ProcFilter* filter) {
    control->removeEventFilter(filter);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->removeEventFilter(filter);
    }
}

}  // namespace

void addEntry(QWidget* parent, QWidget* child, ControlProc previous) {
    for (Slot& s : table()) {
        if (!s.entry.inUse) {
            s.entry = SubclassEntry{true, child, parent, std::move(previous)};
            s.filter = nullptr;
            return;
        }
    }
    fatalMessage(subclass_errors::Module, subclass_errors::OverflowLine, "subclass table overflow");
}

void removeEntry(const QWidget* parent, const QWidget* child) {
    for (Slot& s : table()) {
        if (s.entry.inUse && s.entry.parent == parent && s.entry.child == child) {
            s = Slot{};
            return;
        }
    }
}

std::optional<SubclassEntry> findEntry(const QWidget* child) {
    if (const Slot* s = slotFor(child)) {
        return s->entry;
    }
    return std::nullopt;
}

int subclassEntriesInUse() {
    int n = 0;
    for (const Slot& s : table()) {
        n += s.entry.inUse ? 1 : 0;
    }
    return n;
}

void subclassControl(Dialog& parent, int id, ControlProc proc) {
    QWidget* child = parent.control(id);
    if (!child) {
        failedCheck("theChild!=NULL", subclass_errors::Module, subclass_errors::FindEntryLine);
    }
    // What the control has now: an earlier procedure, or its own handling.
    ControlProc previous;
    // Stays null at the first subclassing of a control. With several entries for it, the last one
    // in table order that has a filter supplies the procedure.
    for (const Slot& s : table()) {
        if (s.entry.inUse && s.entry.child == child && s.filter) {
            previous = s.filter->proc();
        }
    }
    // Claimed before the filter is created, since a full table ends the program here.
    addEntry(&parent, child, std::move(previous));
    auto* filter = new ProcFilter(child, std::move(proc));
    // addEntry does not say which slot it took; the new one is known by its control and its still
    // empty filter.
    for (auto it = table().rbegin(); it != table().rend(); ++it) {
        if (it->entry.inUse && it->entry.child == child && !it->filter) {
            it->filter = filter;
            break;
        }
    }
    watch(child, filter);
}

void unsubclassControl(Dialog& parent, int id) {
    QWidget* child = parent.control(id);
    Slot* slot = child ? slotFor(child) : nullptr;
    if (!slot) {
        // Does not return, so slot is not null below.
        failedCheck("findEntry(theChild,&theParent,&theOldProc)", subclass_errors::Module,
                    subclass_errors::FindEntryLine);
    }
    // The latest procedure goes; the one before it is back in charge.
    Slot* latest = slot;
    for (Slot& s : table()) {
        if (s.entry.inUse && s.entry.child == child && s.filter) {
            latest = &s;
        }
    }
    if (latest->filter) {
        unwatch(child, latest->filter);
        // Events stop reaching the filter at once, but its deletion waits for the event loop, so a
        // procedure that unsubclasses its own control is not destroyed while it runs.
        latest->filter->deleteLater();
    }
    *latest = Slot{};
}
