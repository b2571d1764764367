#pragma once
// The install sequence that "&Install" runs, shared by the dialog and the
// unattended installer: every check before anything is written, then the
// program file, each selected module's archive, the install marker and the
// menu group.

#include <cstdint>
#include <string>

#include "common/messages.h"

class QWidget;

// What the sequence needs of the front end that runs it.
class InstallFrontEnd {
  public:
    virtual ~InstallFrontEnd() = default;
    virtual QWidget* window() const { return nullptr; }
    // After a refusal: the user corrects the target.
    virtual void focusTarget() {}
    // From the first write on: the wait cursor, no buttons.
    virtual void beginCopy() {}
    virtual void endCopy() {}
    // Whether the menu group is made once the base module is installed.
    virtual bool menuWanted() const { return true; }
};

// The result of the sequence when it refused and nothing was written.
inline constexpr int InstallRefused = -1;

// Runs the sequence on the target text with the selected modules. Returns
// InstallRefused, or the exit code the installer ends with (0 installed).
int runInstall(InstallFrontEnd& frontEnd, const std::string& targetText);

// The bytes the progress display counts to: the selected modules' sizes.
std::uint64_t progressTotal();
// The fraction of the installation done, never above 1.
double progressFraction();

// The target the installer proposes: $HOME/velumi.
std::string defaultTarget();
