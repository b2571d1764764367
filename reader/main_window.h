#pragma once
// The reader's one top-level window: the reference row, the search panel, the
// "Verses Found" list, the text pane with one chapter and the chapter buttons,
// with the menu "mymenu" and its keys. It reaches the open version and the
// dictionary only through the application.

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/reference.h"
#include "platform/dialog.h"
#include "reader/reader_window.h"
#include "reader/template_choice.h"
#include "store/found_verses.h"
#include "store/marking.h"

class BibleDictionary;
class ComparePane;
class HitsPerBookPane;
class QToolButton;
class PaneLinks;
class QLineEdit;
class QMenu;
class Bible;
struct SearchOutcome;
struct WordQuestion;
class NameListModel;
class ReaderHost;
class ReadingTrail;
class UserTopics;
class SidePane;

class MainWindow final : public Dialog, public ReaderWindow {
    Q_OBJECT
  public:
    MainWindow(ReaderHost& app, WindowTemplate which);
    ~MainWindow() override;

    // ---- reference row and chapter display ----
    void bookChanged();
    void chapterChanged();
    void fillBookBox(bool withPlaceholder);
    // select: the entry selected once filled (the first unless told).
    void fillChapterBox(int count, bool withPlaceholder, int select = 0);
    void fillVerseBox(int count, bool withPlaceholder, int select = 0);
    void fillReferenceBoxes();
    // True when the row names a valid reference (into ref); otherwise false, with
    // the "not a valid reference" message when a book is chosen.
    bool readReference(Reference& ref);
    bool isValidReference(Reference ref);
    void goToReference(Reference ref);
    // Shows ref's chapter, which becomes the place kept through a switch of
    // versions. A chapter the version lacks is refused with a message, and the
    // passage shown stays.
    void showChapter(Reference ref);
    bool getCurrentReference(Reference& ref) const override;
    UserTopics& userTopics() override;
    Bible* versification() override;
    // Shows the passage a link points at in the version open, as a passage
    // gone to (Back returns from it): a chapter from its first verse, and in
    // a commentary the chapter's comment.
    void followReference(Reference passage);
    bool getSelectedFoundReference(Reference& ref);
    void foundVerseSelected();
    void previousChapter();
    void nextChapter();
    // The verse chosen in the verse box's list is shown.
    void verseChosen();
    // Back and forward through the passages shown (Alt+Left, Alt+Right, the
    // mouse's back and forward buttons).
    void goBack();
    void goForward();
    // The reference row names the passage shown (the placeholders when none is).
    void showPassageInRow();
    // The passage shown when the reader last closed, else the first chapter.
    void showStartPassage();
    // Opens the go-to field (Ctrl+L, Ctrl+G) holding the passage shown, all of
    // it selected; Enter goes to what is typed there.
    void openGoToField();
    bool isGoToFieldOpen() const;
    QLineEdit* goToField() const { return goToField_; }
    // Shows the reference typed, or says why it cannot be read.
    void goToTyped(const std::string& typed);

    // ---- search panel ----
    void searchOrGo();
    void phraseChanged();
    void topicChanged();
    void wordChanged(int fieldId);
    // Runs the search the panel's inputs ask for and shows its outcome.
    void panelSearch();
    void searchSelectedWord();
    void fillTopicBox() override;
    // Puts one topic the user has just made into the topic box, where the
    // whole list would hold it, without listing the topics again.
    void addTopicName(const std::string& name) override;
    // Fills the "Verses Found" list with one "Book C:V" entry per reference and
    // enables it and the "Verses Found" radio button. The list keeps refs as
    // its model: row i shows foundReferences()[i].
    void fillFoundList(const RefList& refs);
    // The list's rows made again from the references it holds, in the book
    // names of the version open; the selection stays.
    void renameFoundList();
    const RefList& foundReferences() const override { return foundRefs_; }
    // The verses of the list's rows, read as the rows are drawn.
    const FoundVerseTexts& foundVerseTexts() const { return foundTexts_; }
    // Hits per book beside the list (View > Hits per Book): open or closed,
    // kept between runs.
    void showHitsPerBook(bool show);
    bool isHitsPerBookShown() const;
    HitsPerBookPane* hitsPerBookPane() const { return hitsPane_; }
    // The list's row (a book's first hit) chosen, scrolled to the top and shown.
    void showFirstHitOfBook(std::size_t row);
    // What a search found: the list filled, its first verse shown and the
    // count; then, or instead, the outcome's message.
    void showOutcome(const SearchOutcome& outcome);
    // The status after the chapter's name: while "Verses Found" is chosen, that
    // the next search looks only among the verses found.
    std::string withSearchScope(const std::string& chapter);

    // ---- small operations of the other commands ----
    void clearReference();
    void clearTopic();
    void clearPhrase();
    void clearWords();
    // Greys the Topics commands unless enable and the user topics can be
    // changed; while another program holds the user topics the window tries
    // them again every half second and makes the commands usable once it can.
    void enableTopicCommands(bool enable);
    void enableVerseBox(bool enable);
    void enablePhrase(bool enable);
    void enableWords(bool enable);
    void enableCopy(bool enable);
    void enableAppend(bool enable) override;
    void appendAfterCopy() override;
    bool isCopyEnabled() const;
    bool isAppendEnabled() const override;

    QWidget* ownerWidget() override { return this; }
    Bible& getBible() override;
    // The pane's selection and text with the searched words in braces (the
    // pane draws them marked instead).
    std::string paneSelection(std::size_t maxChars) const override;
    std::string paneText(std::size_t maxChars) const override;
    std::pair<int, int> paneSelectionBounds() const override;
    const std::string& foundTitle() const override { return foundTitle_; }
    void clipboardWritten(const std::string& title, bool appended) override;
    std::string clipboardTitle(const std::string& clipboardText) const override;
    BibleDictionary& getDictionary();
    const std::string& programPath() const;
    std::string helpFilePath() const;

    // ---- versions ----
    void setCaption();
    // The window's accessible name: the chapter shown, then the caption.
    void nameWindowForPassage();
    void checkVersionItem(int id);
    void switchVersion(const std::string& name);
    // Version > Add a Translation...: builds a SWORD Bible of the computer into
    // the user's data directory and lists it in the Version menu at once.
    void addTranslationCommand();
    // Lists the version name (a new one) in the Version menu after the others;
    // false when the menu holds as many as it can.
    bool addVersionItem(const std::string& name);
    // The base names of the versions the Version menu lists after the five,
    // item CmdFirstAddedVersion + i for entry i.
    const std::vector<std::string>& addedVersions() const { return addedVersions_; }
    // The window's part of a switch, run by the application once the new
    // version is open.
    void versionSwitched();

    // ---- studying across versions ----
    // View > Compare Versions: the pane that shows the verse selected in every
    // installed version, beside the chapter (or below it in a narrow window).
    void showCompare(bool show);
    bool isCompareShown() const;
    // The pane, or null before it was first shown.
    ComparePane* comparePane() const { return comparePane_; }
    // The verse the text pane's selection (or caret) is in: the verse shown
    // when the pane holds no verse lines; false when no chapter is shown.
    bool selectedVerse(Reference& ref) const;
    // The text pane's menu (right click, the Menu key, Shift+F10), deleted when
    // closed. At the caret, it acts on the verse selected and the word
    // selected; at a point of the pane (its viewport's), on the word there and
    // its verse, which is selected unless the point is in the selection.
    QMenu* paneContextMenu();
    QMenu* paneContextMenuAt(QPoint at);
    // The word the pane's menu acts on; empty when it was opened on none.
    const std::string& menuWord() const { return menuWord_; }

    // ---- reading comfort ----
    // Zoom steps of the pane's text; 0 is the normal size.
    int zoom() const { return zoom_; }
    // A text pane's font at the current zoom, from the pane's normal font:
    // the text pane and the dictionary's definition read at the same size.
    QFont zoomedFont(QFont normal) const override;
    // Scrolls the pane so that its selection starts a third of the way down.
    void placeSelectionInView();
    // The size the window takes when restored: the template's, within the
    // screen's free area.
    QSize restoredSize() const;
    // Fits the restored window into the screen's free area again, centred, when
    // its frame reaches past it.
    void fitRestoredWindow();
    // The timer that tries user topics held by another program again (every
    // 500 ms), or null while no try is due.
    QTimer* userTopicsRetryTimer() const { return topicsRetry_; }
    // Shows the window as it last closed: its size and place, maximized or
    // not, on a screen that is there; the first time maximized.
    void showAtSavedPlace();
    // The place rect takes on the screen it is most on (the nearest there is):
    // no larger than that screen's free area and wholly inside it.
    QRect placeOnScreen(QRect rect) const;

    // ---- side by side ----
    // View > Side by Side: opens the chapter beside another version or the
    // commentary, or closes it; the choice is kept for the next start.
    void sideBySideCommand();
    // The view beside the chapter (null until first opened).
    SidePane* sidePane() const { return sidePane_; }

  protected:
    void setupWindow() override;
    void changeEvent(QEvent* event) override;
    void command(int id) override;
    void notify(int id, Notify code) override;
    void privateMessage(int code, long arg) override;
    void closeRequest() override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void retryUserTopics();
    QTimer* topicsRetry_ = nullptr;
    // Why the user topics could not be used, as last said to the user.
    std::string topicsProblemSaid_;
    // The text pane's window procedure: no typing, no select-all, double-clicks
    // reported to the window.
    bool editProc(QWidget* pane, QEvent* event);
    void selectVerse(Reference ref, const std::string& paneText);
    // The pane shows shown; marked is the same text with the searched words
    // in braces, kept for what is copied and drawn as marks.
    void showPaneMarks(const std::string& shown, std::string marked);
    bool paneMarksShown() const;
    void setupPaneCopy();
    // The list's rows and the hits per book: made at set-up, filled with the list.
    void setupSearchResults();
    void foundListFilled();
    void placeHitsPerBook();
    void applyHitsPerBook(bool show);
    void resetAfterMissingChapter(Reference ref);
    // The references in the commentary the pane shows (of the chapter shown)
    // as links; none for a Bible.
    void showCommentaryLinks(Reference shown);
    // Shows ref's chapter without making it the kept place; false when the
    // version cannot give it (said in a message).
    bool displayChapter(Reference ref);
    // A chapter or verse box showing its placeholder has it selected when it
    // takes the focus, so that typing replaces it.
    void selectPlaceholder(int boxId);
    void stepChapter(bool forward);
    // True when the row names the passage shown and a search input is filled:
    // OK then searches instead of showing the passage again.
    bool rowEchoesPassage(Reference ref);
    void saveReadingPlace();
    void saveWindowPlace();
    // The last place and size the window had in the normal state, shown (or
    // read from the settings): what restoring from maximized gives back.
    QRect userPlace_;
    // The mouse's back and forward buttons anywhere in the window.
    void watchMouseButtons();
    // Tooltips where a control's label does not say what it is for, and the
    // go-to key beside the status text (window_hints.cpp).
    void setupHints();
    // The go-to field over the status text.
    void setupGoToField();
    void placeGoToField();
    void closeGoToField();
    bool goToFieldEvent(QEvent* event);
    // The reference typed, as people write it (the store's reference parser);
    // false, after the message that says why, when it names no verse of the
    // version.
    bool readTypedReference(const std::string& typed, Reference& ref);

    // The search panel's questions: the combination chosen; a question typed
    // whole into one word field spread over the fields and the joiner; a
    // reference typed into a search field (fieldId) gone to.
    int chosenJoiner() const;
    void askInTwoFields(const WordQuestion& question);
    void goToSearchedReference(int fieldId, const std::string& typed);
    // The status says the search scope again when "Verses Found" is chosen or left.
    void setupSearchScope();
    void showSearchScope();
    // The topic box: the user's own topics marked (an icon, a tip and the
    // words a screen reader adds); its model, with the mark set.
    void markUserTopics();
    NameListModel* topicBoxModel();
    bool topicMarkSet_ = false;

    // Search range (Search menu).
    void searchRangeCommand(int id);
    void checkSearchRange(int id);
    // Versions, help and about.
    void versionCommand(int id);
    void howToCommand();
    void aboutCommand();
    void helpQuit();
    // Clipboard, printing, topics, dictionary.
    void copyCommand();
    void appendCommand();
    void printCommand();
    void printPreviewCommand();
    void printSetupCommand();
    void topicCommand(int id);
    void dictionaryCommand();
    // View menu.
    void setupReadingView();
    void applyZoom(int steps);
    void zoomCommand(int id);
    // Compare Versions and the commands of the text pane's menu.
    void verseCommand(int id);
    void scheduleCompareUpdate();
    void updateCompare();
    void placeComparePane();
    void controlsPlaced() override;
    // The verse and word the pane's menu acts on, from the caret or a point.
    void takeMenuTarget(const std::optional<QPoint>& at);
    QMenu* buildPaneMenu();
    void popupPaneMenuAtCaret();
    void lookUpWord(std::string word);
    void searchForWord(std::string word);

    // Side by Side: the view made on first use, the chapter shown there too,
    // and the choice as the last run left it.
    SidePane* makeSidePane();
    void showBeside();
    void restoreSideBySide();
    void saveSideBySideChoice();
    // The view over the text pane's place (less Compare Versions' when the
    // user shows it), or the text pane alone where two columns do not fit.
    void placeSidePane();
    SidePane* sidePane_ = nullptr;  // owned by the window as its Qt child
    // Compare Versions was shown because the view beside had no room.
    bool compareForNarrow_ = false;

    // The Version menu item of a version's base name; 0 when it has none.
    int versionItem(const std::string& name) const;
    // The passage shown, the place the user went to and the history: the
    // study session's.
    ReadingTrail& trail() const;

    ReaderHost& app_;
    std::vector<std::string> addedVersions_;
    QLineEdit* goToField_ = nullptr;  // owned by the window as its Qt child
    bool refusingTypedReference_ = false;
    bool paneSubclassed_ = false;
    // The chapter box's text when the verse box was last filled.
    std::string chapterTextAtVerseFill_;
    int zoom_ = 0;
    QFont normalPaneFont_;
    // The references the "Verses Found" list shows, row by row.
    RefList foundRefs_;
    // The pane's text with its searched words in braces, and where they are.
    std::string paneMarkedText_;
    MarkSpans paneMarks_;
    ComparePane* comparePane_ = nullptr;  // owned by the window as its Qt child
    QTimer* compareUpdate_ = nullptr;
    Reference menuVerse_;
    std::string menuWord_;
    // The search they come from, and the name of the text the reader last put
    // on the clipboard (print_commands.cpp).
    std::string foundTitle_;
    std::string clipboardText_;
    std::string clipboardTitle_;
    FoundVerseTexts foundTexts_;
    HitsPerBookPane* hitsPane_ = nullptr;  // owned by the window as its Qt child
    QToolButton* hitsButton_ = nullptr;    // likewise
    // The Authorized Version opened beside another version, for reading
    // references; the pane's links and the passages they point at.
    std::unique_ptr<Bible> versification_;
    PaneLinks* paneLinks_ = nullptr;  // owned by the pane as its Qt child
    std::vector<Reference> paneLinkTargets_;
};
