#include "reader/reader_main.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/data_dirs.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "common/version.h"
#include "platform/cursors.h"
#include "platform/message_box.h"
#include "reader/install_marker.h"
#include "reader/main_window_template.h"
#include "reader/reader_app.h"

namespace {

constexpr const char* NotInstalledText =
    "Versalume has not been installed successfully. Please reinstall it from the original "
    "diskettes and try it again";

// When VELUMI_MESSAGE_LOG names a file, messages are appended to it as
// "caption|style|text" lines and answered at once (OK, or No to questions), so
// that a test can run the program without anyone at the screen.
bool installMessageLog() {
    const char* path = std::getenv("VELUMI_MESSAGE_LOG");
    if (path == nullptr || *path == '\0') {
        return false;
    }
    std::string file = path;
    setMessageSink(
        [file](MessageOwner, const std::string& caption, int style, const std::string& text) {
            if (std::FILE* log = std::fopen(file.c_str(), "a")) {
                std::fprintf(log, "%s|%d|%s\n", caption.c_str(), style, text.c_str());
                std::fclose(log);
            }
            return (style & mb::YesNo) ? mb::IdNo : mb::IdOk;
        });
    return true;
}

constexpr const char* Usage =
    "usage: velumi [/bible=NAME] [/res=low|med|high]\n"
    "       velumi -h | --help | -V | --version\n"
    "The Versalume Bible reader.\n"
    "  /bible=NAME   open the version NAME: kjv, darby, youngs, weymouth, mhenry or one\n"
    "                you added (at first the first of them that is installed; later the\n"
    "                one shown when the reader last closed)\n"
    "  /res=LAYOUT   the window layout: low, med or high (at first the one that suits\n"
    "                the screen)\n"
    "  -h, --help    show this text\n"
    "  -V, --version show the version\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are taken as well.\n"
    "The program's data lie in /usr/share/versalume for a system installation, else\n"
    "beside the program. Versions you add lie in $XDG_DATA_HOME/versalume\n"
    "(~/.local/share/versalume). Your topics lie in $VELUMI when it is set, else beside\n"
    "the program when it holds velumi.UTL, else in $XDG_DATA_HOME/versalume.\n";

// Qt's own options that QApplication takes from the command line: those that
// take a value, and those that stand alone.
constexpr std::array<const char*, 13> QtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin",
    "style",    "stylesheet",         "session",       "display",
    "geometry", "qwindowgeometry",    "qwindowtitle",  "qwindowicon",
    "name"};
constexpr std::array<const char*, 6> QtPlainOptions = {"reverse", "widgetcount", "nograb",
                                                       "dograb",  "sync",        "qmljsdebugger"};

// The name of an option in its Qt forms "-name", "--name" or "-name=value".
std::string qtOptionName(const std::string& arg, bool& hasValue) {
    std::string name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : 1);
    const std::size_t equals = name.find('=');
    hasValue = equals != std::string::npos;
    return hasValue ? name.substr(0, equals) : name;
}

// The options are looked at before anything else: -h/--help and -V/--version
// are answered on standard output, and an option the reader does not take is
// refused with its usage on standard error (status 2), before any window.
// Arguments in the reader's own form ("/bible=", "/res=") are its start-up's.
// Returns the exit status when the program is to end now, else -1.
int answerOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "-V" || arg == "--version") {
            std::printf("velumi (Versalume) %s\n", VersalumeVersion);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') {
            continue;
        }
        bool hasValue = false;
        const std::string name = qtOptionName(arg, hasValue);
        auto named = [&](const auto& list) {
            return std::any_of(list.begin(), list.end(),
                               [&](const char* option) { return name == option; });
        };
        if (named(QtValueOptions)) {
            if (!hasValue && ++i >= argc) {
                std::fprintf(stderr, "velumi: the option %s needs a value\n%s", arg.c_str(), Usage);
                return 2;
            }
            continue;
        }
        if (named(QtPlainOptions)) {
            continue;
        }
        std::fprintf(stderr, "velumi: unknown option %s\n%s", arg.c_str(), Usage);
        return 2;
    }
    return -1;
}

}  // namespace

int readerMain(int argc, char** argv) {
    if (int status = answerOptions(argc, argv); status >= 0) {
        return status;
    }
    std::vector<std::string> args(argv, argv + argc);
    setProgramPath(programPath());

    auto platform = std::make_unique<QApplication>(argc, argv);
    // The window's class (WM_CLASS "velumi", "velumi": instance and class)
    // comes from the program's name and the application name; the desktop
    // entries name it as StartupWMClass, so it never carries the release.
    QApplication::setApplicationName(QStringLiteral("velumi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.versalume.velumi"));
    if (!installMessageLog()) {
        installGuiMessageSink();
    }
    installWaitCursor();
    if (userDataDir().empty()) {
        const char* topics = std::getenv("VELUMI");
        std::fprintf(stderr,
                     "velumi: %s: the versions you add and the reader's settings are not "
                     "kept%s.\n",
                     NoUserDataDirText,
                     topics != nullptr && *topics != '\0' ? "" : ", nor your topics");
    }

    if (!installMarkerPresent(programDataDir(), programPath())) {
        showMessage(nullptr, MessageCaption, mb::IconStop, "%s", NotInstalledText);
        return 1;
    }
    ReaderApp app(std::move(args), std::move(platform));
    return app.run();
}
