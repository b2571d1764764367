#pragma once
// The reader's application object: it chooses and owns the one open version and
// the dictionary for the whole run, creates the main window on the template that
// suits the screen and runs the event loop until that window closes.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/questions.h"
#include "platform/program_end.h"
#include "reader/reader_host.h"
#include "reader/template_choice.h"

class Bible;
class BibleDictionary;
class MainWindow;
class StudySession;

class ReaderApp final : public ReaderHost {
  public:
    // args: the command line, the program's own name first. platform: the Qt
    // application to own, or null when one exists already (tests). Chooses and
    // opens the version and opens the dictionary; ends the process with exit
    // code 1 when no version can be opened.
    ReaderApp(std::vector<std::string> args, std::unique_ptr<QApplication> platform);
    ~ReaderApp();
    ReaderApp(const ReaderApp&) = delete;
    ReaderApp& operator=(const ReaderApp&) = delete;

    // Opens the version named by the last "/bible=" argument, else the first
    // installed one in VersionProbeOrder; stops with the "no bibles" message.
    void chooseVersion();
    // Deletes the open version, opens name, and brings the main window up to date.
    void switchVersion(const std::string& name) override;
    Bible& getBible() override;
    BibleDictionary& getDictionary() override;
    // The user's study: the open version, its searches, what they keep.
    StudySession& session() override { return *session_; }
    const std::string& moduleFileName() const override { return moduleFileName_; }
    // Base name of the open version ("kjv").
    const std::string& versionName() const override { return versionName_; }
    const std::vector<std::string>& arguments() const { return args_; }

    // Creates the main window on the template the command line or screen calls for.
    void initMainWindow();
    // Creates, sets up and shows the main window.
    void initInstance();
    MainWindow* mainWindow() { return mainWindow_.get(); }
    // Runs the event loop until the main window closes; the exit status.
    int run();

  private:
    void openVersion(const std::string& name);

    std::vector<std::string> args_;
    std::unique_ptr<QApplication> platform_;
    std::string moduleFileName_;
    std::string versionName_;
    // Questions are asked in a message box owned by the main window.
    MessageBoxQuestions questions_;
    // A fatal condition met by the store ends the reader.
    EndOnFatal fatal_;
    std::unique_ptr<StudySession> session_;
    std::unique_ptr<MainWindow> mainWindow_;
};

// Screen metrics for the template choice, from the primary screen.
ScreenMetrics currentScreenMetrics();
