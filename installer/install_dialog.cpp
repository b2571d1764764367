/*
 * Builds and runs the installer's main window: module check boxes, target field, space figures and
 * progress bar. The controls are laid out from the rows of modules(), and setupWindow() then reads
 * packing.lst and ticks what is available. A click leads through notify() and a private message to
 * updateSpace(), which copies the boxes back into the shared rows and shows the sums. Install
 * hands the target to runInstall(); beginCopy() and endCopy() bracket the copying, during which
 * commands are ignored and the progress hook moves the bar.
 */
#include "installer/install_dialog.h"

#include <climits>

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "archive/archive_reader.h"
#include "archive/extract.h"
#include "common/util.h"
#include "installer/install_checks.h"
#include "platform/cursors.h"
#include "winbits/window_helpers.h"

// mainTemplate() runs before the base class and the members exist, so it must not use them. It may
// also read the installer's directory through modules(), so the installer's path must be set
// earlier.
InstallDialog::InstallDialog() : Dialog(mainTemplate()) {}

DialogTemplate InstallDialog::mainTemplate() {
    using K = ControlKind;
    DialogTemplate t;
    t.name = "MAIN";
    t.caption = "Versalume Version 1.2 Installation";
    t.w = 230;
    t.h = 270;
    t.fontFamily = "Helvetica";
    t.fontPointSize = 8;
    t.controls = {
        {K::LabelCentre, id::Icon, "", 10, 8, 20, 20},
        {K::LabelLeft, IdStatic, "Versalume Version 1.2", 40, 8, 180, 10},
        {K::LabelLeft, id::Notice1, "A Bible-study system for the Linux desktop.", 40, 20, 180, 8},
        {K::LabelLeft, id::Notice2, "Made by the Versalume developers; free to copy", 40, 30, 180,
         8},
        {K::LabelLeft, id::Notice3, "with the public-domain texts it carries.", 40, 40, 180, 8},
        {K::LabelLeft, IdStatic, "Texts: the Authorized Version, the Darby", 10, 54, 210, 8},
        {K::LabelLeft, IdStatic, "Translation, Young's Literal Translation,", 10, 63, 210, 8},
        {K::LabelLeft, IdStatic, "the Weymouth New Testament, Matthew Henry's", 10, 72, 210, 8},
        {K::LabelLeft, IdStatic, "Commentary and Easton's Bible Dictionary.", 10, 81, 210, 8},
    };
    // The versions added beside the five that the media carry are named too,
    // on as many lines as they take; what follows moves down by them.
    const std::vector<Module>& rows = modules();
    std::vector<std::string> lines;
    for (std::size_t i = Modules.size(); i < rows.size(); ++i) {
        const std::string title(rows[i].info->title);
        const std::string piece = title + (i + 1 < rows.size() ? "," : ".");
        // Lines are filled up to 44 characters. "Also on these media: Reina Valera 1909," has 39,
        // so a following piece of 4 still fits after a blank (44), while one of 5 starts a new
        // line.
        if (lines.empty()) {
            lines.push_back("Also on these media: " + piece);
        } else if (lines.back().size() + 1 + piece.size() <= 44) {
            lines.back() += " " + piece;
        } else {
            lines.push_back(piece);
        }
    }
    int y = 96;
    if (!lines.empty()) {
        std::string text;
        for (const std::string& line : lines) {
            text += (text.empty() ? "" : "\n") + line;
        }
        // Doubled after the wrapping, so that the 44 counts characters as they are shown.
        replaceAll(text, "&", "&&");
        const int height = 9 * static_cast<int>(lines.size());
        t.controls.push_back({K::LabelLeft, id::AddedVersions, text, 10, 90, 210, height});
        y += height;
        t.h += height;
    }
    t.controls.push_back({K::LabelLeft, IdStatic, "Install:", 10, y, 60, 8});
    // How far the added lines push the rest down, at 9 units a line: two lines make y 114 and
    // shift 18.
    const int shift = y - 96;
    // The module table's boxes, then one for each added version on the media;
    // what follows moves down by the rows added.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string title(rows[i].info->title);
        replaceAll(title, "&", "&&");  // a name's '&' is shown, no letter underlined
        t.controls.push_back({K::CheckBox, rows[i].info->controlId, title, 20,
                              shift + 108 + 12 * static_cast<int>(i), 190, 10});
    }
    // The fixed positions below already leave room for the table's boxes, so only added rows
    // count. Two lines and three versions give 18 + 36 = 54, which moves "Space Needed:" from 160
    // to 214.
    const int extra = shift + 12 * static_cast<int>(rows.size() - Modules.size());
    t.h += extra;
    const ControlItem rest[] = {
        {K::LabelLeft, IdStatic, "Space Needed:", 20, 160, 60, 8},
        {K::LabelLeft, id::Needed, "", 90, 160, 100, 8},
        {K::LabelLeft, IdStatic, "Available:", 20, 171, 60, 8},
        {K::LabelLeft, id::Available, "", 90, 171, 100, 8},
        {K::LabelLeft, id::TargetLabel, "Install Into:", 10, 188, 50, 8},
        {K::Edit, id::Target, "", 60, 186, 112, 12, cs::HScroll},
        {K::PushButton, id::Browse, "&Browse...", 176, 185, 44, 14},
        {K::DefPushButton, id::Install, "&Install", 40, 206, 60, 14},
        {K::PushButton, id::Cancel, "&Cancel", 130, 206, 60, 14},
        {K::LabelLeft, id::Status, "", 10, 228, 210, 8},
        {K::Frame, id::ProgressFrame, "", 10, 240, 210, 12},
        {K::LabelLeft, id::ScaleLeft, "0%", 10, 255, 30, 8},
        {K::LabelCentre, id::ScaleCentre, "50%", 100, 255, 30, 8},
        {K::LabelRight, id::ScaleRight, "100%", 190, 255, 30, 8},
    };
    for (ControlItem item : rest) {
        item.y += extra;
        t.controls.push_back(item);
    }
    return t;
}

void InstallDialog::setupWindow() {
    setWindowIcon(bookIcon());
    if (QLabel* icon = label(id::Icon)) {
        icon->setPixmap(bookIcon().pixmap(32, 32));
    }
    // A child of the frame, so its geometry is in the frame's coordinates. It starts with no size,
    // and updateProgress() gives it one.
    bar_ = new QWidget(control(id::ProgressFrame));
    bar_->setAutoFillBackground(true);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, Qt::darkGray);
    bar_->setPalette(palette);
    bar_->setGeometry(0, 0, 0, 0);
    bar_->show();
    // Any path the file system can hold.
    setTextLimit(id::Target, PATH_MAX - 1);

    centerWindow(*this);
    setTarget(defaultTarget());
    // This makes the rows anew, so the media must still give the same control numbers as when the
    // boxes were laid out. If nothing is available, the hook and the owner are not set.
    if (!readPackingList()) {
        showMessage(this, InstallCaption, mb::Ok | mb::IconExclamation,
                    "Nothing was found to install. This probably shouldn't be the case. Please "
                    "tell the supplier of your Versalume media about it.");
        nothingToInstall_ = true;
        exitCode_ = 1;
        return;
    }
    showModules();
    updateSpace();
    // The hook keeps a bare pointer to this dialog, so it may run only while the dialog lives.
    setProgressHook([this] { updateProgress(); });
    setInstallOwner(this);
}

void InstallDialog::showModules() {
    for (const Module& m : modules()) {
        enableControl(m.info->controlId, m.available);
        setChecked(m.info->controlId, m.available);
    }
}

// The boxes are the source and the rows follow them, which has to happen before checkSpace() adds
// up the selected ones. With no box ticked Install is disabled; with a blank target both figures
// are cleared.
void InstallDialog::updateSpace() {
    bool any = false;
    for (Module& m : modules()) {
        m.selected = isChecked(m.info->controlId);
        any = any || m.selected;
    }
    enableControl(id::Install, any);
    const std::string target = this->target();
    if (trimmedLength(target) == 0) {
        setControlText(id::Needed, "");
        setControlText(id::Available, "");
        return;
    }
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
    // The result is not used here: too little room shows in the figures but does not disable
    // Install.
    checkSpace(expandHome(target), needed, available);
    // The exact figure, and beside it the size as people read it.
    setControlText(id::Needed, shownSize(needed));
    setControlText(id::Available, shownSize(available));
}

// Gives the text as typed, in the file system's encoding, with "~" and outer spaces still in it.
std::string InstallDialog::target() const {
    auto* edit = qobject_cast<QLineEdit*>(control(id::Target));
    return edit ? QFile::encodeName(edit->text()).toStdString() : std::string();
}

void InstallDialog::setTarget(const std::string& path) {
    if (auto* edit = qobject_cast<QLineEdit*>(control(id::Target))) {
        edit->setText(QFile::decodeName(QByteArray::fromStdString(path)));
    }
}

void InstallDialog::command(int which) {
    if (copying_) {
        return;
    }
    if (which == id::Install) {
        install();
        return;
    }
    if (which == id::Browse) {
        browse();
        return;
    }
    if (which == id::Cancel || which == IdCancel) {
        exitCode_ = 0;
        done(0);
        return;
    }
    Dialog::command(which);
}

void InstallDialog::notify(int which, Notify code) {
    if (code == Notify::Clicked) {
        // The refresh is posted and comes back through privateMessage(), not done inside the
        // click's own notification.
        postPrivate(MsgRefreshSpace, 0);
    }
    Dialog::notify(which, code);
}

void InstallDialog::privateMessage(int code, long arg) {
    if (code == MsgRefreshSpace) {
        updateSpace();
        return;
    }
    Dialog::privateMessage(code, arg);
}

// The boxes are read again because a posted refresh may still be waiting. A refused installation
// leaves the dialog open for another try; other results become the exit code and close it.
void InstallDialog::install() {
    for (Module& m : modules()) {
        m.selected = isChecked(m.info->controlId);
    }
    const int code = runInstall(*this, target());
    if (code == InstallRefused) {
        return;
    }
    exitCode_ = code;
    done(code);
}

namespace {

// Shared by all dialogs of the program. While it is empty, browse() uses Qt's own directory
// dialog.
InstallDialog::DirectoryChooser chooser;

}  // namespace

void InstallDialog::setDirectoryChooser(DirectoryChooser choose) {
    chooser = std::move(choose);
}

void InstallDialog::browse() {
    // The chooser opens where the field points, or at its nearest directory
    // that exists.
    const std::string start = nearestExistingDir(expandHome(target()));
    std::string chosen;
    if (chooser) {
        chosen = chooser(this, start);
    } else {
        const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Install Into"), QFile::decodeName(QByteArray::fromStdString(start)));
        chosen = QFile::encodeName(dir).toStdString();
    }
    // Cancelling gives an empty name, which leaves the target and the figures as they were.
    if (!chosen.empty()) {
        setTarget(chosen);
        updateSpace();
    }
    focusTarget();
}

void InstallDialog::focusTarget() {
    if (QWidget* edit = control(id::Target)) {
        edit->setFocus();
    }
}

// Qt stacks override cursors, so this call needs exactly one endCopy(). Clearing lastShown_ makes
// the first file's name appear even if an earlier copy ended on the same one.
void InstallDialog::beginCopy() {
    copying_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    enableControl(id::Install, false);
    enableControl(id::Cancel, false);
    lastShown_.clear();
}

void InstallDialog::endCopy() {
    // Without this test, a call with no copy under way would take off a cursor that was not set
    // here.
    if (copying_) {
        QGuiApplication::restoreOverrideCursor();
        updateProgress();  // the bar as far as the copy came, the last file named
    }
    copying_ = false;
}

QRect InstallDialog::progressBar() const {
    return bar_ ? bar_->geometry() : QRect();
}

void InstallDialog::updateProgress() {
    QWidget* frame = control(id::ProgressFrame);
    if (frame == nullptr || bar_ == nullptr) {
        return;
    }
    QRect r = frame->contentsRect();
    r.setLeft(r.left() + 2);
    r.setTop(r.top() + 2);
    r.setBottom(r.bottom() - 2);
    // With contents 204 wide, the left inset leaves 202; a finished copy gives 202 - 2 = 200, so 2
    // pixels stay free on the right as well. Widths below 4 are not reduced.
    int width = static_cast<int>((r.width()) * progressFraction());
    if (width >= 4) {
        width -= 2;
    }
    bar_->setGeometry(r.left(), r.top(), width, r.height());
    // repaint() draws at once, whereas update() would wait for the event loop, which a running
    // copy may not reach.
    bar_->repaint();
    if (nameBeingWritten() != lastShown_) {
        lastShown_ = nameBeingWritten();
        setControlText(id::Status, "Copying " + lastShown_);
        if (QWidget* status = control(id::Status)) {
            status->repaint();
        }
    }
}
