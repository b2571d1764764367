#include "reader/reader_main.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
    "The Versalume Bible reader.\n"
    "  /bible=NAME   open the version NAME: kjv, darby, youngs, weymouth or mhenry\n"
    "                (at first the first of them that is installed)\n"
    "  /res=LAYOUT   the window layout: low, med or high (at first the one that suits\n"
    "                the screen)\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "The data files lie beside the program. Your topics lie in $VELUMI when it is set,\n"
    "else beside the program when it holds velumi.UTL, else in\n"
    "$XDG_DATA_HOME/versalume (~/.local/share/versalume).\n";

// --help and --version are answered on standard output before any window.
// Returns the exit status when one of them was given, else -1.
int answerInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("velumi (Versalume) %s\n", VersalumeVersion);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int readerMain(int argc, char** argv) {
    if (int status = answerInformation(argc, argv); status >= 0) {
        return status;
    }
    std::vector<std::string> args(argv, argv + argc);
    setProgramPath(programPath());

    auto platform = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(AppTitle);
    // The desktop entry the window belongs to (its class is the program's name,
    // "velumi", which the entries name as StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.versalume.velumi"));
    if (!installMessageLog()) {
        installGuiMessageSink();
    }
    installWaitCursor();

    if (!installMarkerPresent(programPath())) {
        showMessage(nullptr, MessageCaption, mb::IconStop, "%s", NotInstalledText);
        return 1;
    }
    ReaderApp app(std::move(args), std::move(platform));
    return app.run();
}
