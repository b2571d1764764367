// installer: installs Versalume from its media into a directory, through the
// install dialog, or unattended with --target.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/program_path.h"
#include "common/version.h"
#include "installer/install_checks.h"
#include "installer/install_dialog.h"
#include "installer/install_flow.h"
#include "installer/uninstall.h"
#include "platform/message_box.h"

namespace {

const char* const Usage =
    "usage: installer                     the install dialog\n"
    "       installer --target DIR [--modules base,weymouth,darby,youngs] [--yes] [--no-menu]\n"
    "       installer --uninstall --target DIR [--yes]\n"
    "\n"
    "Installs Versalume from the media this program lies on, or removes the\n"
    "installation in DIR (never the topics files kept there).\n"
    "  --target DIR   the directory to install into or remove from\n"
    "  --modules LIST the modules to install (at first all on the media): base,\n"
    "                 weymouth, darby, youngs, and a version added beside the five\n"
    "                 by its base name\n"
    "  --yes          answer Yes to the questions (without it: No)\n"
    "  --no-menu      leave the desktop's applications menu alone\n"
    "  --uninstall    remove the installation in DIR, its menu group and icon\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n";

// The order must follow the first rows of the module table, because selectModules uses one index
// for both.
const char* const ModuleNames[] = {"base", "weymouth", "darby", "youngs"};

// What the command line asked for. An empty modules text stands for everything on the media, and a
// question is answered No unless yes is set.
struct Unattended {
    std::string target;
    std::string modules;
    bool yes = false;
    bool noMenu = false;
    bool uninstall = false;
};

// Takes the defaults of InstallFrontEnd for everything but the menu: there is no window, no field
// to return to and no cursor to change, so messages reach the user through the sink alone.
class TerminalFrontEnd final : public InstallFrontEnd {
  public:
    explicit TerminalFrontEnd(bool menu) : menu_(menu) {}
    bool menuWanted() const override { return menu_; }

  private:
    bool menu_;
};

// Messages on the terminal: questions answered Yes only when asked to, a
// request for the next diskette from the keyboard when there is one.
void installTerminalSink(bool yes) {
    setMessageSink(
        [yes](MessageOwner, const std::string& caption, int style, const std::string& text) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            // The low four bits hold the set of buttons and the rest the icon, so YesNo combined
            // with an exclamation icon still arrives here as YesNo.
            switch (style & 0x0F) {
                case mb::YesNo:
                    std::fprintf(stderr, "  -> %s\n", yes ? "Yes (--yes)" : "No (without --yes)");
                    return yes ? mb::IdYes : mb::IdNo;
                case mb::OkCancel: {
                    // With input from a pipe or from nowhere, nobody can change the diskette, so
                    // the request is cancelled instead of waiting for an answer.
                    if (!::isatty(STDIN_FILENO)) {
                        std::fputs("  -> Cancel (no terminal to answer)\n", stderr);
                        return mb::IdCancel;
                    }
                    std::fputs("  Press Enter when it is in place, or type c and Enter to cancel: ",
                               stderr);
                    std::string line;
                    // The end of the input counts as a cancel too. Any line other than a single c
                    // or C, an empty one included, means that the diskette is in place.
                    if (!std::getline(std::cin, line) || line == "c" || line == "C") {
                        return mb::IdCancel;
                    }
                    return mb::IdOk;
                }
                default:
                    return mb::IdOk;
            }
        });
}

// Called as the progress hook, possibly many times for one file, so it prints only when the name
// changes. The percentage is cut, not rounded: 0.999 prints as 99. The flush makes each line
// appear at once even when the output is piped.
void printProgress() {
    static std::string last;
    if (nameBeingWritten() != last) {
        last = nameBeingWritten();
        std::printf("Copying %s (%d%%)\n", last.c_str(),
                    static_cast<int>(progressFraction() * 100));
        std::fflush(stdout);
    }
}

// Turns the comma-separated names into the selected flags of the module table. An empty list
// leaves the flags as they are; any other list first clears them all, so "base,darby" selects rows
// 0 and 2 alone. On false some rows may already be selected, and the caller has to give up.
bool selectModules(const std::string& list) {
    auto& rows = modules();
    if (list.empty()) {
        return true;  // every module on the media
    }
    for (Module& m : rows) {
        m.selected = false;
    }
    std::stringstream names(list);
    std::string name;
    // An empty name in the middle, as in "base,,darby", matches no module and is refused, while a
    // comma at the very end yields no further name. A name given twice does no harm.
    while (std::getline(names, name, ',')) {
        bool known = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // An added version's module is named by its base name.
            const std::string_view archive = rows[i].info->archive;
            // From the fifth row on, the name is the archive's up to its first dot: an archive
            // abc.001 is chosen as abc. Without a dot the whole archive name counts.
            const std::string rowName = i < std::size(ModuleNames)
                                            ? std::string(ModuleNames[i])
                                            : std::string(archive.substr(0, archive.find('.')));
            if (name == rowName) {
                known = true;
                if (!rows[i].available) {
                    std::fprintf(stderr, "installer: the module %s is not on these media\n",
                                 name.c_str());
                    return false;
                }
                rows[i].selected = true;
            }
        }
        if (!known) {
            std::fprintf(stderr, "installer: no module is called %s\n%s", name.c_str(), Usage);
            return false;
        }
    }
    return true;
}

// The sink goes in first, so that even the message about missing media reaches the terminal. The
// packing list has to be read before the modules are selected, because the selection tests which
// of them are available.
int runUnattended(int argc, char** argv, const Unattended& options) {
    QCoreApplication app(argc, argv);
    installTerminalSink(options.yes);
    setBeepHook(nullptr);
    if (!readPackingList()) {
        showMessage(nullptr, InstallCaption, mb::Ok | mb::IconExclamation,
                    "Nothing was found to install. This probably shouldn't be the case. Please "
                    "tell the supplier of your Versalume media about it.");
        return 1;
    }
    if (!selectModules(options.modules)) {
        return 1;
    }
    setProgressHook(printProgress);
    TerminalFrontEnd frontEnd(!options.noMenu);
    int code = runInstall(frontEnd, options.target);
    if (code == 0) {
        std::printf("Installed into %s (100%%)\n", options.target.c_str());
    }
    // InstallRefused is -1, which a process would report as 255, the code used for damaged media.
    // A refusal is therefore turned into 1.
    return code == InstallRefused ? 1 : code;
}

// Needs neither the packing list nor a module selection. The front end serves only to supply its
// null window, since runUninstall does not ask menuWanted.
int runRemoval(int argc, char** argv, const Unattended& options) {
    QCoreApplication app(argc, argv);
    installTerminalSink(options.yes);
    TerminalFrontEnd frontEnd(true);
    return runUninstall(frontEnd, options.target);
}

// The QApplication must exist before the dialog, which is a widget. Set-up is forced before exec
// so that the program can end with 1 when there is nothing to install, without running the dialog.
int runDialog(int argc, char** argv, bool noMenu) {
    QApplication app(argc, argv);
    installGuiMessageSink(MessageText::Utf8);
    setBeepHook([] { QApplication::beep(); });
    InstallDialog dialog;
    dialog.setMenuWanted(!noMenu);
    dialog.ensureSetUp();
    if (dialog.nothingToInstall()) {
        return 1;
    }
    dialog.exec();
    return dialog.exitCode();
}

}  // namespace

// What an installation that ended with exit code reports beyond its messages:
// a damaged compressed stream prints the codec's line before the end.
int reported(int code) {
    // An installation without a failed extraction prints nothing here, and the code passes through
    // unchanged in either case.
    if (const Status& failure = extractionFailure(); !failure.ok()) {
        std::printf("%s\n", failure.message().c_str());
        std::fflush(stdout);
    }
    return code;
}

// The installer's path is set before anything else, since the media are looked for in its
// directory. Wrong usage ends with 2, which keeps it apart from the failures of an installation.
int main(int argc, char** argv) {
    setInstallerPath(programPath());
    Unattended options;
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("installer (Versalume) %s\n", VersalumeVersion);
            return 0;
        }
        // As the last argument, --target has no value to take, so it falls through to the unknown
        // arguments and ends with 2. The same holds for --modules.
        if (arg == "--target" && i + 1 < argc) {
            options.target = argv[++i];
            unattended = true;
        } else if (arg == "--modules" && i + 1 < argc) {
            options.modules = argv[++i];
        } else if (arg == "--yes") {
            options.yes = true;
        } else if (arg == "--no-menu") {
            options.noMenu = true;
        } else if (arg == "--uninstall") {
            options.uninstall = true;
        } else {
            std::fprintf(stderr, "installer: unknown argument %s\n%s", arg.c_str(), Usage);
            return 2;
        }
    }
    if (options.uninstall) {
        // Only --target sets unattended, so here the flag tells whether a directory was given.
        if (!unattended) {
            std::fprintf(stderr, "installer: --uninstall needs --target DIR\n%s", Usage);
            return 2;
        }
        return runRemoval(argc, argv, options);
    }
    if (unattended) {
        return reported(runUnattended(argc, argv, options));
    }
    // Without --target the dialog opens, and of the other options only --no-menu has an effect on
    // it.
    return reported(runDialog(argc, argv, options.noMenu));
}
