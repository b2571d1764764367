// Pictures of the installer for looking at it: the dialog at start, during the
// copy with the bar part-way, its last page (the bar full, the message that
// the installation is complete over it) and a diskette prompt over the dialog.
// Usage: installer_screenshots MEDIA_DIR TARGET_DIR OUT_DIR (under a real X server)

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>

#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "installer/install_checks.h"
#include "installer/install_dialog.h"
#include "platform/message_box.h"

namespace {

void settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString outDir;

void grabScreen(const char* name) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(outDir + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: installer_screenshots MEDIA_DIR TARGET_DIR OUT_DIR\n");
        return 2;
    }
    QApplication qt(argc, argv);
    outDir = QString::fromLocal8Bit(argv[3]);
    // Every box is shown for real, pictured if it asks for a diskette, then closed.
    setMessageSink(
        [](MessageOwner owner, const std::string& caption, int style, const std::string& text) {
            const bool prompt = text.find("diskette") != std::string::npos;
            const bool done = text == "Installation complete";
            QTimer::singleShot(400, [prompt, done] {
                if (prompt) {
                    grabScreen("installer-prompt.png");
                }
                if (done) {
                    grabScreen("installer-done.png");
                }
                if (QWidget* box = QApplication::activeModalWidget()) {
                    box->close();
                }
            });
            return showMessageBox(ownerWindow(owner), caption, style, text);
        });
    setInstallerPath(std::string(argv[1]) + "/installer");
    InstallDialog dialog;
    dialog.setMenuWanted(false);
    dialog.show();
    grabScreen("installer-start.png");

    bool grabbed = false;
    setProgressHook([&] {
        dialog.updateProgress();
        if (!grabbed && bytesDone() > progressTotal() * 45 / 100) {
            grabbed = true;
            grabScreen("installer-copying.png");
        }
    });
    dialog.setTarget(argv[2]);
    settle();
    dialog.sendCommand(id::Install);

    dialog.show();
    setModuleLabel("\"The Darby\"");
    promptDiskette(1);
    return 0;
}
