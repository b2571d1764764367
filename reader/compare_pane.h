#pragma once
// Compare Versions: the verse that the chapter pane's selection is in, in
// every installed version, each under its version's name, the searched words
// marked as the chapter pane marks them; a version without the verse says so
// in one line. A pane of the main window beside the chapter, or below it when
// the window is too narrow for two columns of text.

#include <QRect>
#include <QTextEdit>
#include <string>
#include <vector>

#include "common/reference.h"
#include "common/util.h"
#include "store/verse_comparison.h"

class QString;

// The verse number a line of the chapter pane begins with; 0 for a line that
// begins with none (a commentary's text).
int verseOfPaneLine(const QString& line);

class ComparePane final : public QTextEdit {
    Q_OBJECT
  public:
    // versions: the base names compared, in the order of the Version menu.
    ComparePane(QWidget* parent, std::vector<std::string> versions);
    // Where the fatal conditions met in reading the versions go.
    void setFatalConditions(FatalConditions& fatal) { comparison_.setFatalConditions(fatal); }

    // Shows ref (verse 0: verse 1) in every version, words marked; a verse
    // shown already with the same words is left as it is.
    void showVerse(Reference ref, const StringList& words);
    // The verse shown; book 0 before the first.
    Reference verse() const { return shown_; }
    // What each version gave for it, in the order shown.
    const std::vector<VersionVerse>& verses() const { return verses_; }
    // Each version's line with its reference and version ("John 3:16 (KJV)
    // For God ..."), CR LF after each: what Copy puts on the clipboard.
    std::string copyText() const { return citedLines(verses_); }
    // A version installed while the reader runs.
    void addVersion(const std::string& name);

    // Where the pane goes in the place of the chapter pane, area: beside it
    // when both keep a readable measure, else below it. chapter gets what is
    // left for the chapter pane.
    QRect placeIn(QRect area, QRect& chapter) const;
    // The place the window's layout gives the chapter pane, which the two share.
    void setChapterArea(QRect area) { chapterArea_ = area; }
    QRect chapterArea() const { return chapterArea_; }

  signals:
    // Copy with nothing selected: every version's line.
    void copyAllRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void draw();

    VerseComparison comparison_;
    std::vector<VersionVerse> verses_;
    Reference shown_{};
    StringList words_;
    QRect chapterArea_;
};
