/*
 * Shows one verse in every compared version as a single HTML page, and works out where that pane
 * fits next to the chapter. showVerse and addVersion refill verses_ from comparison_, and draw
 * builds the whole page from verses_ alone, so a change to the verses shows only after a draw. A
 * book of 0 in shown_ means that no verse has been shown yet.
 */
#include "reader/compare_pane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <string_view>

#include "platform/text_form.h"
#include "platform/text_pane.h"

namespace {

// The narrowest column either pane keeps beside the other, and the widest the
// comparison takes, in average characters of its font.
constexpr int MinColumn = 36;
constexpr int MaxColumn = 80;
// Below the chapter the comparison takes this share of the height, and at
// least this many lines.
constexpr int BelowShare = 40;  // per cent
constexpr int BelowLines = 5;

// Escaping comes before the line breaks go in; the other way round, the <br> tags would be escaped
// and show as text.
QString html(std::string_view latin1) {
    return toQt(latin1).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// A verse's text with its searched words on the mark background, as the
// chapter pane draws them.
QString markedHtml(const VersionVerse& verse, const QString& background) {
    const std::string_view text = verse.text;
    QString page;
    std::size_t at = 0;
    for (const MarkSpan& mark : verse.marks) {
        // Marks must come in ascending order without overlap and lie inside the text. The first
        // that does not ends the marking, and the rest of the verse follows unmarked.
        if (mark.start < at || mark.end > text.size()) {
            break;
        }
        // The mark offsets count characters of the raw text, so it is cut first and each piece
        // escaped after.
        page += html(text.substr(at, mark.start - at));
        // Both values go into one arg call: with two calls, a "%1" in the verse text would be
        // taken for a placeholder.
        page += QStringLiteral("<span style=\"background-color:%1\">%2</span>")
                    .arg(background, html(text.substr(mark.start, mark.end - mark.start)));
        at = mark.end;
    }
    return page + html(text.substr(at));
}

}  // namespace

// Takes at most three digits, and a space must follow them: "16 For God" gives 16, while "1234 x"
// and a bare "16" give 0.
int verseOfPaneLine(const QString& line) {
    int number = 0;
    int digits = 0;
    while (digits < line.size() && digits < 3 && line.at(digits).isDigit()) {
        number = number * 10 + line.at(digits).digitValue();
        ++digits;
    }
    return digits > 0 && digits < line.size() && line.at(digits) == QLatin1Char(' ') ? number : 0;
}

ComparePane::ComparePane(QWidget* parent, std::vector<std::string> versions)
    : QTextEdit(parent), comparison_(std::move(versions)) {
    setObjectName(QStringLiteral("comparePane"));
    setAccessibleName(QStringLiteral("Compare Versions"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
}

void ComparePane::addVersion(const std::string& name) {
    comparison_.addVersion(name);
    if (shown_.book != 0) {
        // Compares directly, because showVerse would return early for the same verse and words.
        verses_ = comparison_.compare(shown_, words_);
        draw();
    }
}

void ComparePane::showVerse(Reference ref, const StringList& words) {
    // Done before the test below, so that asking for verse 0 while verse 1 is shown counts as no
    // change.
    if (ref.verse == 0) {
        ref.verse = 1;
    }
    if (ref == shown_ && words == words_) {
        return;
    }
    shown_ = ref;
    words_ = words;
    verses_ = comparison_.compare(ref, words);
    draw();
}

void ComparePane::draw() {
    const QString quiet = palette().color(QPalette::PlaceholderText).name();
    const QString mark = markBackground(palette()).name();
    QString page;
    if (!verses_.empty()) {
        page += QStringLiteral("<p><b>%1</b></p>").arg(html(verses_.front().reference));
    }
    for (const VersionVerse& verse : verses_) {
        if (verse.hasText()) {
            page += QStringLiteral("<p><b>%1</b><br>%2</p>")
                        .arg(html(verse.displayName), markedHtml(verse, mark));
        } else {
            page +=
                QStringLiteral("<p style=\"color:%1\"><i>%2</i></p>").arg(quiet, html(verse.text));
        }
    }
    setHtml(page);
}

QRect ComparePane::placeIn(QRect area, QRect& chapter) const {
    const int letter = std::max(1, fontMetrics().averageCharWidth());
    const int gap = std::max(4, letter / 2);
    // Side by side needs two columns of MinColumn and the gap. With letters 8 wide the gap is 4
    // and the limit 580: an area 580 wide gives both panes 288, one 1000 wide gives the comparison
    // 400 and the chapter 596.
    if (area.width() >= 2 * MinColumn * letter + gap) {
        const int width = std::clamp(area.width() * 2 / 5, MinColumn * letter, MaxColumn * letter);
        chapter = QRect(area.left(), area.top(), area.width() - width - gap, area.height());
        // QRect::right() is the last column inside the rectangle, hence the 1 added.
        return QRect(chapter.right() + 1 + gap, area.top(), width, area.height());
    }
    // The chapter keeps at least half.
    const int height = std::min(
        std::max(area.height() * BelowShare / 100, BelowLines * fontMetrics().lineSpacing()),
        (area.height() - gap) / 2);
    const int left = std::max(0, area.height() - height - gap);
    chapter = QRect(area.left(), area.top(), area.width(), left);
    return QRect(area.left(), area.top() + left + gap, area.width(), area.height() - left - gap);
}

void ComparePane::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) && !textCursor().hasSelection()) {
        emit copyAllRequested();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ComparePane::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"));
    copy->setEnabled(textCursor().hasSelection());
    connect(copy, &QAction::triggered, this, &QTextEdit::copy);
    QAction* all = menu->addAction(QStringLiteral("Copy &All Versions"));
    all->setEnabled(!copyText().empty());
    connect(all, &QAction::triggered, this, &ComparePane::copyAllRequested);
    // popup returns at once, so the menu must outlive this call; it deletes itself when it closes.
    menu->popup(event->globalPos());
}
