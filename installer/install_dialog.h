#pragma once
// The install dialog "MAIN": the modules to install, the target directory with
// the space it needs and has, "&Install" and "&Cancel", and the progress bar
// with its status line while the installation runs.

#include <functional>
#include <string>

#include "installer/install_flow.h"
#include "platform/dialog.h"

class QWidget;

namespace id {
inline constexpr int Icon = 106;
inline constexpr int Notice1 = 102;
inline constexpr int Notice2 = 103;
inline constexpr int AddedVersions = 104;  // the versions beside the five the media carry
inline constexpr int Notice3 = 105;
inline constexpr int Target = 107;
inline constexpr int TargetLabel = 108;
inline constexpr int ProgressFrame = 109;
inline constexpr int Install = 110;
inline constexpr int Cancel = 111;
inline constexpr int Status = 112;
inline constexpr int ScaleLeft = 113;
inline constexpr int ScaleRight = 114;
inline constexpr int ScaleCentre = 115;
inline constexpr int Browse = 116;
inline constexpr int FirstModule = 120;  // 120 to 123, in the order of the module table
inline constexpr int Needed = 140;
inline constexpr int Available = 141;
}  // namespace id

class InstallDialog final : public Dialog, private InstallFrontEnd {
    Q_OBJECT
  public:
    InstallDialog();

    static DialogTemplate mainTemplate();

    // After set-up: true when nothing was found to install (the program ends with 1).
    bool nothingToInstall() const { return nothingToInstall_; }
    // The exit code once the dialog has ended.
    int exitCode() const { return exitCode_; }
    // Leaves the desktop menu alone (unattended runs and tests choose).
    void setMenuWanted(bool wanted) { menuWanted_ = wanted; }
    // The target field as the file system's bytes (UTF-8), whatever letters it holds.
    std::string target() const;
    void setTarget(const std::string& path);
    // The filled part of the progress bar, in the frame's coordinates.
    QRect progressBar() const;

    // Repaints the bar and the status line now.
    void updateProgress();

    // What "Browse..." asks the user: a directory, starting from start; "" when
    // the user cancels. The default is the desktop's directory chooser; tests
    // put an answer of their own.
    using DirectoryChooser = std::function<std::string(QWidget* parent, const std::string& start)>;
    static void setDirectoryChooser(DirectoryChooser chooser);

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;
    void privateMessage(int code, long arg) override;

  private:
    static constexpr int MsgRefreshSpace = 0x0400;  // the private message of the dialog

    QWidget* window() const override { return const_cast<InstallDialog*>(this); }
    void focusTarget() override;
    void beginCopy() override;
    void endCopy() override;
    bool menuWanted() const override { return menuWanted_; }

    void showModules();
    void updateSpace();
    void install();
    void browse();

    QWidget* bar_ = nullptr;  // owned by the progress frame as its Qt child
    std::string lastShown_;
    bool nothingToInstall_ = false;
    bool menuWanted_ = true;
    bool copying_ = false;
    int exitCode_ = 0;
};
