#pragma once
// Control, command and message numbers of the main window. Controls and
// commands share the number space of the window's command dispatch (a button
// sends its own number), so no control has a command's number:
// WindowIds.NoControlOfTheMainWindowHasTheNumberOfACommand checks the window's
// tables and names any number that does.

namespace mw {

// ---- controls ----
inline constexpr int BookBox = 133;
inline constexpr int ChapterBox = 134;
inline constexpr int VerseBox = 135;
inline constexpr int TopicBox = 136;
inline constexpr int FirstWord = 137;
inline constexpr int RadioAnd = 107;
inline constexpr int RadioOr = 108;
inline constexpr int RadioAndNot = 109;
inline constexpr int SecondWord = 110;
inline constexpr int PhraseField = 114;
inline constexpr int SearchFrame = 115;
inline constexpr int FoundCount = 116;
inline constexpr int FoundList = 117;
inline constexpr int TextPane = 118;
inline constexpr int StatusFrame = 138;
inline constexpr int StatusText = 128;
inline constexpr int PreviousChapter = 129;
inline constexpr int NextChapter = 130;
inline constexpr int RadioRange = 131;
inline constexpr int RadioFound = 132;
inline constexpr int WordsLabel = 206;
inline constexpr int PhraseLabel = 214;

// ---- menu commands ----
inline constexpr int CmdKjv = 101;
inline constexpr int CmdDarby = 102;
inline constexpr int CmdYoungs = 103;
inline constexpr int CmdWeymouth = 104;
inline constexpr int CmdMhenry = 105;
inline constexpr int CmdDictionary = 106;
inline constexpr int CmdCopy = 120;
inline constexpr int CmdAppend = 121;
inline constexpr int CmdPrint = 123;
inline constexpr int CmdHowTo = 124;
inline constexpr int CmdAbout = 125;
inline constexpr int CmdExit = 126;
inline constexpr int CmdPrintSetup = 127;
inline constexpr int CmdInsertTopic = 140;
inline constexpr int CmdRenameTopic = 141;
inline constexpr int CmdDeleteTopic = 142;
inline constexpr int CmdInsertVerse = 143;
inline constexpr int CmdDeleteVerse = 144;
inline constexpr int CmdAllBooks = 168;
inline constexpr int CmdSpecificBooks = 169;
inline constexpr int CmdFirstGroup = 170;  // the fixed groups of books, 170 to 179
inline constexpr int CmdLastRange = 179;
// The pane's text size (View menu).
inline constexpr int CmdZoomIn = 180;
inline constexpr int CmdZoomOut = 181;
inline constexpr int CmdZoomReset = 182;
// Reading: a typed reference, chapter steps by key, the passages shown before.
inline constexpr int CmdGoTo = 190;
inline constexpr int CmdNextChapterKey = 191;
inline constexpr int CmdPreviousChapterKey = 192;
inline constexpr int CmdBack = 193;
inline constexpr int CmdForward = 194;
// The versions found beside the five (Version menu), in the order listed.
// Version > Add a Translation...: a SWORD Bible of the computer as a version.
inline constexpr int CmdAddTranslation = 195;
// Ctrl+F: the caret into the first word field, to search for a word.
inline constexpr int CmdFindWord = 196;
// View > Compare Versions: a pane that shows the verse selected in every
// version; Copy there takes each version's line.
inline constexpr int CmdCompareVersions = 1400;
inline constexpr int CmdCopyComparison = 1401;
// The text pane's menu: each acts on the verse (and the word) it was opened on.
inline constexpr int CmdCopyVerse = 1410;
inline constexpr int CmdCopyVerseText = 1411;
inline constexpr int CmdAddVerseToTopic = 1412;
inline constexpr int CmdLookUpWord = 1413;
inline constexpr int CmdSearchForWord = 1414;
inline constexpr int CmdCompareVerse = 1415;
inline constexpr int CmdFirstCompare = 1400;  // the commands above, 1400 to 1449
inline constexpr int CmdLastCompare = 1449;
// View > Side by Side: the chapter beside another version or the commentary.
inline constexpr int CmdSideBySide = 1450;
// View > Hits per Book: the hits of the last search counted per book.
inline constexpr int CmdHitsPerBook = 1600;
// File > Print Preview: the pages Print would print, shown before printing.
inline constexpr int CmdPrintPreview = 1650;
inline constexpr int CmdFirstAddedVersion = 400;
inline constexpr int CmdLastAddedVersion = 499;

// ---- private message codes ----
// The focus to where a user types first, once the window is shown.
inline constexpr int MsgStartFocus = 7;
inline constexpr int MsgPaneDoubleClick = 515;

// Key-state flags carried by MsgPaneDoubleClick.
inline constexpr long KeyStateLeftButton = 0x0001;
inline constexpr long KeyStateShift = 0x0004;
inline constexpr long KeyStateControl = 0x0008;

}  // namespace mw
