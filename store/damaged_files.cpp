/*
 * Counts the damage reports and shows one message per path and action. Starting an action empties
 * the set of paths and notes the count, which is later compared with the running count.
 */
#include "store/damaged_files.h"

#include <set>

#include "common/messages.h"

namespace {

std::set<std::string> shown;
unsigned long reports = 0;
unsigned long reportsAtActionStart = 0;
void (*shownHook)() = nullptr;

}  // namespace

void reportDamagedFile(const std::string& path, const std::string& what) {
    // Counted before the early return, so repeated reports count too.
    ++reports;
    if (!shown.insert(path).second) {
        return;
    }
    showMessage(mainOwner(), MessageCaption, mb::Ok | mb::IconExclamation, "%s is damaged: %s",
                path.c_str(), what.c_str());
    if (shownHook) {
        shownHook();
    }
}

unsigned long damagedFileReports() {
    return reports;
}

bool damageMetInThisAction() {
    return reports != reportsAtActionStart;
}

void beginDamageAction() {
    shown.clear();
    reportsAtActionStart = reports;
}

void setDamageShownHook(void (*hook)()) {
    shownHook = hook;
}
