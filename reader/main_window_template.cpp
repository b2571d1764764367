/*
 * Describes the main window as plain data: its controls and their places, its menu and its
 * shortcut keys. mainWindowTemplate picks one of the fixed layouts, lets controlsOf turn its
 * measures into a list of controls, and derives the smallest window size from the same measures.
 * mainMenu and mainAccelerators do not depend on the layout. All of them meet in the numbers of
 * main_window_ids.h, by which MainWindow::command and MainWindow::notify tell what was used.
 * Nothing is kept between calls: each call builds and returns a new value.
 */
#include "reader/main_window_template.h"

#include <QKeySequence>
#include <QList>
#include <algorithm>

#include "reader/main_window_ids.h"
#include "store/search_range.h"

namespace {

// Where the parts of one template lie; the controls inside the reference and
// search frame keep their places relative to that frame. Some labels reach
// further left than their text needs so that wider fonts still show it whole.
struct Layout {
    // The layouts below are filled by position, and nearly all members are int, so a member moved
    // or added here without the same change in every layout shifts values without a compile error.
    const char* name;
    int w, h;
    int left;        // x of the reference and search frame
    int leftWidth;   // its width
    int extraWidth;  // added to the topic box and the phrase field
    // The chapter and verse boxes use this height too; the topic box has its own fixed 155.
    int dropHeight;  // book box with its list dropped
    int resultsX, resultsWidth;
    int listX, listY, listW, listH;
    bool listFrame;  // a second frame around the list
    int paneX, paneY, paneW, paneH;
    // Top of the two chapter buttons; the status frame between them starts 2 lower and its text 3
    // lower.
    int buttonsY;
    // The row fits together by hand: the buttons are 65 wide, statusX is previousX + 67, and nextX
    // is statusX + statusW + 1. In Low that gives 24 + 67 = 91 and 91 + 139 + 1 = 231. Change
    // these values together or the parts overlap.
    int previousX, statusX, statusW, nextX;
};

constexpr Layout Low{"640BY480", 320,   221, 5,   213, 0,  171, 221, 93, 225, 14, 84,
                     89,         false, 8,   117, 302, 80, 201, 24,  91, 139, 231};
constexpr Layout Medium{"800BY600", 400,  281, 8,   244, 30,  254, 258, 133, 262, 16, 127,
                        86,         true, 11,  117, 377, 134, 257, 58,  125, 151, 277};
// Slightly narrower than Medium (396 against 400) but 78 taller, and 69 of that goes to the text
// pane (203 against 134).
constexpr Layout High{"1024BY768", 396,  359, 9,   240, 28,  261, 255, 132, 260, 15, 122,
                      89,          true, 12,  117, 372, 203, 326, 54,  121, 155, 277};

// Low leaves the switch and shares the final return, which also serves a value outside the
// enumerators. The reference stays valid because the layouts have static storage.
const Layout& layoutOf(WindowTemplate which) {
    switch (which) {
        case WindowTemplate::Medium:
            return Medium;
        case WindowTemplate::High:
            return High;
        case WindowTemplate::Low:
            break;
    }
    return Low;
}

using K = ControlKind;

// Builds the controls in one fixed order, with only the frame around the list depending on the
// layout. Labels and frames that share IdStatic cannot be told apart by number, so a part that
// code must find later, such as WordsLabel or StatusText, needs a number of its own.
std::vector<ControlItem> controlsOf(const Layout& l) {
    // The x values below are written for Low, whose frame starts at 5. There dx is 0, in Medium 3
    // and in High 4, so the book box lands at 64, 67 and 68.
    const int dx = l.left - 5;  // the frame's content moves with the frame
    // Widens only the topic box and the phrase field. In Medium the phrase field runs from 67 to
    // 67 + 146 + 30 = 243, inside the search frame that ends at 11 + 238 = 249.
    const int ew = l.extraWidth;
    const int bottom = anchor::FollowBottom;
    std::vector<ControlItem> c = {
        {K::Frame, IdStatic, "Passage and search", l.left, 4, l.leftWidth, 103},
        {K::LabelRight, IdStatic, "Spe&cific Verse:", 10 + dx, 9, 50, 11},
        {K::ComboDropList, mw::BookBox, "", 64 + dx, 8, 68, l.dropHeight, cs::VScroll},
        {K::ComboDropDown, mw::ChapterBox, "", 141 + dx, 8, 30, l.dropHeight, cs::VScroll},
        {K::LabelCentre, IdStatic, ":", 173 + dx, 9, 2, 8},
        {K::ComboDropDown, mw::VerseBox, "", 177 + dx, 8, 30, l.dropHeight, cs::VScroll},
        {K::Frame, mw::SearchFrame, "Search", 8 + dx, 23, l.leftWidth - 6, 80},
        // The scope row starts left of the fields below it, so that the range's
        // button holds the longest name, "New Testament History", whole.
        // Each combination button has its own letter (Alt+A, Alt+O, Alt+N), so the
        // scope's label gives up Alt+A, "Verses Found" takes Alt+D and the list's
        // label Alt+U: no letter reaches two things.
        {K::LabelRight, IdStatic, "or Search:", 10 + dx, 26, 40, 8},
        {K::RadioButton, mw::RadioFound, "\"Verses Foun&d\"", 53 + dx, 26, 65, 8, cs::Group},
        {K::RadioButton, mw::RadioRange, "All Books", 120 + dx, 26, 93, 8},
        {K::LabelRight, IdStatic, "by To&pic:", 10 + dx, 39, 50, 8},
        {K::ComboDropList, mw::TopicBox, "", 64 + dx, 38, 105 + ew, 155, cs::Sorted | cs::VScroll},
        {K::LabelRight, mw::PhraseLabel, "or by Ph&rase:", 10 + dx, 54, 50, 8},
        {K::Edit, mw::PhraseField, "", 64 + dx, 53, 146 + ew, 12, cs::HScroll},
        // The two words and how they combine are one group.
        {K::Frame, IdStatic, "Words", 9 + dx, 67, l.leftWidth - 8, 29, cs::Borderless},
        {K::LabelRight, mw::WordsLabel, "or by &Words:", 10 + dx, 69, 50, 8},
        {K::Edit, mw::FirstWord, "", 64 + dx, 68, 55, 12},
        {K::RadioButton, mw::RadioAnd, "&And", 127 + dx, 68, 24, 12, cs::Group},
        {K::RadioButton, mw::RadioOr, "&Or", 154 + dx, 68, 19, 12},
        {K::RadioButton, mw::RadioAndNot, "And &Not", 176 + dx, 68, 38, 12},
        {K::Edit, mw::SecondWord, "", 64 + dx, 83, 55, 12},
        {K::DefPushButton, IdOk, "", 154 + dx, 80, 32, 20},
        {K::Frame, IdStatic, "Results", l.resultsX, 4, l.resultsWidth, 103, 0, anchor::GrowWidth},
        {K::LabelLeft, IdStatic, " Verses Fo&und:", l.resultsX + 4, 5, 58, 8},
        {K::LabelLeft, mw::FoundCount, "", l.resultsX + 63, 5, l.resultsWidth - 66, 8, 0,
         anchor::GrowWidth},
    };
    // The extra frame stands 2 outside the list at the sides and 1 above and below, and it grows
    // in width as the list does, so that the margin stays even.
    if (l.listFrame) {
        c.push_back({K::Frame, IdStatic, "", l.listX - 2, l.listY - 1, l.listW + 4, l.listH + 2, 0,
                     anchor::GrowWidth});
    }
    c.push_back({K::ListBox, mw::FoundList, "", l.listX, l.listY, l.listW, l.listH, cs::VScroll,
                 anchor::GrowWidth});
    // The margin between frame and pane, paneX - left, is counted on both sides. In Low this is
    // 302 + 2 * 3 + 1 = 309, so the frame ends at 5 + 309 = 314, level with the results frame (221
    // + 93).
    const int paneFrameW = l.paneW + 2 * (l.paneX - l.left) + 1;
    // Only the pane and its frame take up added height; the row below them follows the bottom
    // edge. Across the width the status grows while the next button follows the right edge, which
    // keeps the row's gaps.
    c.insert(
        c.end(),
        {
            {K::PushButton, mw::PreviousChapter, "", l.previousX, l.buttonsY, 65, 15, 0, bottom},
            {K::Frame, mw::StatusFrame, "", l.statusX, l.buttonsY + 2, l.statusW, 12, 0,
             bottom | anchor::GrowWidth},
            {K::LabelCentre, mw::StatusText, "", l.statusX + 1, l.buttonsY + 3, l.statusW - 4, 10,
             cs::NoPrefix | cs::Status, bottom | anchor::GrowWidth},
            {K::PushButton, mw::NextChapter, "", l.nextX, l.buttonsY, 65, 15, 0,
             bottom | anchor::FollowRight},
            {K::Frame, IdStatic, "", l.left, l.paneY - 3, paneFrameW, l.paneH + 5, 0,
             anchor::GrowWidth | anchor::GrowHeight},
            {K::MultiLineEdit, mw::TextPane, "", l.paneX, l.paneY, l.paneW, l.paneH,
             cs::VScroll | cs::NoHideSelection | cs::ReadOnly,
             anchor::GrowWidth | anchor::GrowHeight},
        });
    return c;
}

// All books, the Books dialog, then the store's fixed groups of books in order.
std::vector<MenuItem> searchMenuItems() {
    std::vector<MenuItem> items{{mw::CmdAllBooks, "&All Books"},
                                {mw::CmdSpecificBooks, "&Specific Books..."}};
    // Numbers are given by position: the first group gets 170, the next 171. There is room for
    // ten, up to CmdLastRange; an eleventh would get 180, which is CmdZoomIn and would change the
    // text size instead of the search range.
    int id = mw::CmdFirstGroup;
    for (const BookGroup& group : bookGroups()) {
        items.push_back({id++, std::string(group.menuText)});
    }
    return items;
}

}  // namespace

// The size and the controls come from the same layout, so a changed measure reaches both the
// places and the smallest size.
DialogTemplate mainWindowTemplate(WindowTemplate which) {
    const Layout& l = layoutOf(which);
    DialogTemplate t;
    t.name = l.name;
    t.caption = AppTitle;
    t.w = l.w;
    t.h = l.h;
    t.flags = ws::Caption | ws::SizingFrame | ws::MinMaxBoxes | ws::Maximized;
    // The smallest window in which every control is whole: the pane keeps 100 x
    // 40 units, the list 40 across, the status 80 and the found count 30.
    const int shrinkW =
        std::min({l.resultsWidth - 66 - 30, l.listW - 40, l.statusW - 80, l.paneW - 100});
    // The controls that grow with the window also shrink with it by the same amount, so the one
    // with least to spare sets the limit. In Medium the found count can give 133 - 66 - 30 = 37,
    // hence 400 - 37 = 363. In Low the result is -3, and max keeps the smallest width at 320
    // instead of raising it above the layout's own.
    t.minW = l.w - std::max(0, shrinkW);
    // Height is taken from the pane alone: 221 - 40 = 181 in Low, 281 - 94 = 187 in Medium.
    t.minH = l.h - std::max(0, l.paneH - 40);
    t.controls = controlsOf(l);
    return t;
}

// The key named after a tab is bound in mainAccelerators, so a changed shortcut has to be changed
// in both places.
MenuTemplate mainMenu() {
    return MenuTemplate{
        "mymenu",
        {
            {"&File",
             {{mw::CmdPrint, "&Print...\tCtrl+P"},
              {mw::CmdPrintPreview, "Print Pre&view..."},
              {mw::CmdPrintSetup, "P&rint setup..."},
              {0, ""},
              {mw::CmdExit, "E&xit\tAlt+X"}}},
            {"&Edit", {{mw::CmdCopy, "&Copy..."}, {mw::CmdAppend, "&Append..."}}},
            {"V&iew",
             {{mw::CmdZoomIn, "Zoom &In\tCtrl++"},
              {mw::CmdZoomOut, "Zoom &Out\tCtrl+-"},
              {mw::CmdZoomReset, "&Normal Size\tCtrl+0"},
              {0, ""},
              {mw::CmdCompareVersions, "&Compare Versions\tCtrl+Shift+C"},
              {mw::CmdSideBySide, "&Side by Side\tCtrl+Shift+S"},
              {mw::CmdHitsPerBook, "&Hits per Book"}}},
            {"&Go",
             {{mw::CmdGoTo, "&Go to Reference\tCtrl+L"},
              {0, ""},
              {mw::CmdNextChapterKey, "&Next Chapter\tAlt+PgDown"},
              {mw::CmdPreviousChapterKey, "&Previous Chapter\tAlt+PgUp"},
              {0, ""},
              {mw::CmdBack, "&Back\tAlt+Left"},
              {mw::CmdForward, "&Forward\tAlt+Right"}}},
            {"&Search", searchMenuItems()},
            {"&Topics",
             {{mw::CmdInsertTopic, "&Insert Topic..."},
              {mw::CmdRenameTopic, "&Rename topic..."},
              {mw::CmdDeleteTopic, "&Delete topic..."},
              {0, ""},
              {mw::CmdInsertVerse, "In&sert verse...\tCtrl+S"},
              {mw::CmdDeleteVerse, "De&lete verse..."}}},
            {"&Version",
             {{mw::CmdKjv, "&Authorized Version\tCtrl+A"},
              {mw::CmdDarby, "1890 &Darby Translation\tCtrl+D"},
              {mw::CmdYoungs, "1898 &Young's Literal Translation\tCtrl+Y"},
              {mw::CmdWeymouth, "&Weymouth New Testament in Modern Speech\tCtrl+W"},
              {mw::CmdMhenry, "&Matthew Henry's Concise Commentary\tCtrl+M"},
              {mw::CmdDictionary, "Easton's 1897 Bible Dictionary\tCtrl+E  (or Double Click)"},
              {0, ""},
              {mw::CmdAddTranslation, "Add a &Translation..."}}},
            {"&Help", {{mw::CmdHowTo, "&How To...\tF1"}, {mw::CmdAbout, "&About..."}}},
        }};
}

// Some keys have no mention in the menu: Ctrl+Q, Ctrl+G and Ctrl+= are second ways to a command,
// and Ctrl+F is the only entry for CmdFindWord. Qt takes the zoom bindings from the platform, so
// call this once the application object exists.
AcceleratorTable mainAccelerators() {
    AcceleratorTable keys = {{"Ctrl+A", mw::CmdKjv},
                             {"Ctrl+D", mw::CmdDarby},
                             {"Ctrl+Y", mw::CmdYoungs},
                             {"Ctrl+W", mw::CmdWeymouth},
                             {"Ctrl+M", mw::CmdMhenry},
                             {"Ctrl+E", mw::CmdDictionary},
                             {"Ctrl+S", mw::CmdInsertVerse},
                             {"Alt+X", mw::CmdExit},
                             {"Ctrl+Q", mw::CmdExit},
                             {"Ctrl+=", mw::CmdZoomIn},
                             {"Ctrl+0", mw::CmdZoomReset},
                             {"Ctrl+L", mw::CmdGoTo},
                             {"Ctrl+G", mw::CmdGoTo},
                             {"Ctrl+P", mw::CmdPrint},
                             {"Ctrl+F", mw::CmdFindWord},
                             {"Ctrl+Shift+C", mw::CmdCompareVersions},
                             {"F1", mw::CmdHowTo},
                             {"Alt+PgDown", mw::CmdNextChapterKey},
                             {"Alt+PgUp", mw::CmdPreviousChapterKey},
                             {"Alt+Left", mw::CmdBack},
                             {"Alt+Right", mw::CmdForward},
                             {"Ctrl+Shift+S", mw::CmdSideBySide}};
    // The desktop's zoom keys (Ctrl++ and Ctrl+-, wherever the layout puts + and -).
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::ZoomIn)) {
        // PortableText gives the same untranslated spelling as the entries above, such as
        // "Ctrl++", whatever the user's language.
        keys.push_back({key.toString(QKeySequence::PortableText).toStdString(), mw::CmdZoomIn});
    }
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::ZoomOut)) {
        // Zoom out has no fixed entry above, so its keys come from this list alone; zoom in still
        // has Ctrl+= if the platform names none.
        keys.push_back({key.toString(QKeySequence::PortableText).toStdString(), mw::CmdZoomOut});
    }
    return keys;
}
