#pragma once
// Data sets and a started reader for the reader's tests: small versions made
// with the data writer in a temporary directory, or the real data set.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/reference.h"
#include "reader/main_window.h"
#include "reader/reader_app.h"
#include "tests/support/data_set.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writer.h"

class QWidget;

// Genesis 1 to 3 and Exodus 1 and 2, a few verses each; Genesis 1:3 is
// "And God said, Let there be light: and there was light."
datawriter::Version smallBible(const std::string& name, const std::string& displayName);
// Matthew 1 and 2 only.
datawriter::Version newTestamentOnly(const std::string& name, const std::string& displayName);
// Free-text chapters for Genesis 1 and 2.
datawriter::Version smallCommentary(const std::string& name, const std::string& displayName);

// A data set directory: the versions given and the shared topic files, in a
// temporary directory that also takes the user's topics (VELUMI).
class FixtureDataSet {
  public:
    explicit FixtureDataSet(const std::vector<datawriter::Version>& versions);
    const std::string& dir() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// The five versions under the names the reader knows (kjv, darby and youngs
// as smallBible, weymouth with Matthew only, mhenry as smallCommentary), two
// shared topics ("Creation": Genesis 1:1 and 1:3, "Names": Exodus 1:1) and a
// dictionary of three entries (Abraham, Abram, Light).
class SmallFiveVersions : public FixtureDataSet {
  public:
    SmallFiveVersions();
};

// Tests whose behaviour does not depend on the real texts: they run on the
// small five versions, so a change to the reader is tested without the data set.
class SmallDataTest : public ::testing::Test {
  protected:
    SmallFiveVersions data_;
    std::string dir_ = data_.dir();
};

// The installed data set the build makes (kjv and the rest), or "" when absent.
std::string realDataDir();

// Tests on the real data set; skipped while it is not built.
class RealDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = realDataDir();
        REQUIRE_REAL_DATA(!dir_.empty(), "kjv (the data set is not built)");
    }
    std::string dir_;
};

// The cases of a small-data suite that read passages only the real texts hold:
// the same suite on the real data set, skipped while it is not built.
template <class Suite>
class OnRealText : public Suite {
  protected:
    void SetUp() override {
        this->dir_ = realDataDir();
        REQUIRE_REAL_DATA(!this->dir_.empty(), "kjv (the data set is not built)");
        Suite::SetUp();
    }
};

// The reader started on the data set in dir as a user starts it: the program
// path set into dir, the application constructed with args after the program
// name, the main window shown and its deferred set-up handled. The user's
// topics go to a scratch directory, and so do the reader's settings unless
// settingsDir names a directory for them (a test of what is kept between runs).
class ReaderSession {
  public:
    explicit ReaderSession(const std::string& dir, std::vector<std::string> args = {},
                           const std::string& settingsDir = "");
    ~ReaderSession();

    ReaderApp& app() { return *app_; }
    MainWindow& window() { return *app_->mainWindow(); }

    // ---- as the user does it ----
    void chooseBook(const std::string& name);
    void chooseChapter(int chapter);
    void chooseVerse(int verse);
    // Types into the edit part of a chapter or verse box and tabs away.
    void typeInto(int boxId, const std::string& text);
    // Types text over what a line field holds (Delete for none), with the focus in it.
    void typeIntoField(int fieldId, const std::string& text);
    void click(int buttonId);
    // Book, chapter and verse chosen from the lists, then OK.
    void goTo(const std::string& book, int chapter, int verse);

    // ---- what the user sees ----
    std::string paneText();
    std::string selectedText();
    // The same with each word the pane draws marked written in braces.
    std::string markedPaneText();
    std::string markedSelection();
    std::string labelText(int id);
    std::string buttonText(int id);
    bool isEnabled(int id);
    std::string comboText(int id);
    std::vector<std::string> comboItems(int id);
    QWidget* focusWidget();

  private:
    void chooseEntry(int boxId, const std::string& text);

    TempDir topics_;
    TempDir settings_;
    std::unique_ptr<ReaderApp> app_;
};

// Runs the events queued so far (posted messages included).
void processEvents();
