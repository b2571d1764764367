// The text pane's menu, opened by a right click, the Menu key or Shift+F10:
// copy the verse (with its reference and version, or its text alone), add it
// to a topic, look the word up in the dictionary, search for it, compare the
// verse in every version. Each item is a command of its own, acting on the
// verse and the word the menu was opened on.

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "common/util.h"
#include "platform/text_form.h"
#include "reader/compare_pane.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/verse_comparison.h"
#include "winbits/window_helpers.h"

namespace {

// A word field holds 30 characters.
constexpr std::size_t MenuWordSize = 30;

// The word of text that the menu offers: one word with a letter in it,
// without the punctuation around it; empty when there is none.
std::string menuWordOf(std::string text) {
    stripPunctuation(text);
    std::string word = text;
    squeezeSpaces(word);
    if (word.empty() || word.find(' ') != std::string::npos || word.size() > MenuWordSize) {
        return {};
    }
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0) {
            return word;
        }
    }
    return {};
}

// The menu's text of a word: '&' shown as it is.
std::string quotedForMenu(std::string word) {
    replaceAll(word, "&", "&&");
    return "\"" + word + "\"";
}

}  // namespace

void MainWindow::takeMenuTarget(const std::optional<QPoint>& at) {
    menuVerse_ = Reference{};
    menuWord_.clear();
    QPlainTextEdit* pane = textPane(mw::TextPane);
    Reference shown;
    if (!pane || !getCurrentReference(shown)) {
        return;
    }
    QTextCursor word = pane->textCursor();
    if (at) {
        QTextCursor point = pane->cursorForPosition(*at);
        const QTextCursor selection = pane->textCursor();
        const bool inSelection = selection.hasSelection() &&
                                 point.position() >= selection.selectionStart() &&
                                 point.position() < selection.selectionEnd();
        if (!inSelection) {
            // The verse clicked is the one the menu acts on: it is selected as
            // the chapter display selects a verse, its caret at its start.
            const QTextBlock block = point.block();
            QTextCursor verse(block);
            if (!getBible().isCommentary() && verseOfPaneLine(block.text()) > 0) {
                verse.setPosition(block.position() + block.length() - 1);
                verse.setPosition(block.position(), QTextCursor::KeepAnchor);
            } else {
                verse = point;
            }
            pane->setTextCursor(verse);
        }
        word = point;
        word.select(QTextCursor::WordUnderCursor);
    } else if (!word.hasSelection()) {
        word.select(QTextCursor::WordUnderCursor);
    }
    menuWord_ = menuWordOf(fromQt(word.selectedText()));
    selectedVerse(menuVerse_);
}

QMenu* MainWindow::paneContextMenu() {
    takeMenuTarget(std::nullopt);
    return buildPaneMenu();
}

QMenu* MainWindow::paneContextMenuAt(QPoint at) {
    takeMenuTarget(at);
    return buildPaneMenu();
}

QMenu* MainWindow::buildPaneMenu() {
    QPlainTextEdit* pane = textPane(mw::TextPane);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"));
    // The pane's own Ctrl+C copies; the menu shows the key and tells it to a
    // screen reader.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setEnabled(pane && pane->textCursor().hasSelection());
    if (pane) {
        connect(copy, &QAction::triggered, pane, &QPlainTextEdit::copy);
    }
    const bool verse = menuVerse_.book != 0;
    const bool bibleVerse = verse && !getBible().isCommentary();
    const bool word = !menuWord_.empty();
    auto add = [this, menu](int id, const std::string& text, bool enabled) {
        QAction* action = menu->addAction(toQt(text));
        action->setData(id);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { command(id); });
    };
    menu->addSeparator();
    add(mw::CmdCopyVerse, "Copy &Verse", bibleVerse);
    add(mw::CmdCopyVerseText, "Copy Verse &Text", bibleVerse);
    add(mw::CmdAddVerseToTopic, "&Add Verse to Topic...",
        bibleVerse && isMenuItemEnabled(mw::CmdInsertVerse));
    menu->addSeparator();
    add(mw::CmdLookUpWord, word ? "Look &Up " + quotedForMenu(menuWord_) : "Look &Up Word",
        word && isMenuItemEnabled(mw::CmdDictionary));
    add(mw::CmdSearchForWord, word ? "&Search for " + quotedForMenu(menuWord_) : "&Search for Word",
        word && !getBible().isCommentary());
    menu->addSeparator();
    add(mw::CmdCompareVerse, "Co&mpare Versions", verse);
    return menu;
}

void MainWindow::verseCommand(int id) {
    switch (id) {
        case mw::CmdCompareVersions:
            showCompare(!isCompareShown());
            return;
        case mw::CmdCopyComparison:
            if (isCompareShown() && !comparePane_->copyText().empty()) {
                putClipboardText(comparePane_->copyText());
                appendAfterCopy();
            }
            return;
        default:
            break;
    }
    // A command given without the menu acts on the verse selected.
    if (menuVerse_.book == 0) {
        takeMenuTarget(std::nullopt);
    }
    Bible& bible = getBible();
    switch (id) {
        case mw::CmdCopyVerse:
        case mw::CmdCopyVerseText: {
            if (menuVerse_.book == 0 || bible.isCommentary()) {
                return;
            }
            CommentChapter none;
            const VersionVerse verse =
                verseInVersion(bible, app_.versionName(), menuVerse_, {}, none);
            if (verse.kind == VersionVerse::Kind::Text) {
                putClipboardText(id == mw::CmdCopyVerse ? citedLine(verse) : citedText(verse));
                appendAfterCopy();
            }
            return;
        }
        case mw::CmdAddVerseToTopic:
            if (menuVerse_.book == 0 || !isMenuItemEnabled(mw::CmdInsertVerse)) {
                return;
            }
            // The verse becomes the one shown, which the dialog starts on.
            if (Reference shown; !getCurrentReference(shown) || menuVerse_ != shown) {
                showChapter(menuVerse_);
            }
            topicCommand(mw::CmdInsertVerse);
            return;
        case mw::CmdLookUpWord:
            if (!menuWord_.empty() && isMenuItemEnabled(mw::CmdDictionary)) {
                lookUpWord(menuWord_);
            }
            return;
        case mw::CmdSearchForWord:
            if (!menuWord_.empty()) {
                searchForWord(menuWord_);
            }
            return;
        case mw::CmdCompareVerse:
            // The verse the menu was opened on is the one selected.
            if (menuVerse_.book != 0) {
                showCompare(true);
            }
            return;
        default:
            return;
    }
}
