// The search panel: OK goes to the reference in the row or runs the search that
// the filled input asks for; the references found fill the "Verses Found" list
// and the first of them is shown with the searched words marked.

#include <QListWidget>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "platform/text_form.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/reading_trail.h"
#include "store/reference_text.h"
#include "store/study_session.h"
#include "store/user_topics.h"
#include "winbits/controls.h"

namespace {

// A word field holds at most 30 characters, the phrase field 255.
constexpr std::size_t WordFieldSize = 31;
constexpr std::size_t PhraseFieldSize = 256;

// The list filled, its first entry shown, then the count in label 116.
void showFoundReferences(MainWindow& window, const RefList& refs, const std::string& count) {
    window.fillFoundList(refs);
    if (QWidget* list = window.control(mw::FoundList)) {
        list->setFocus(Qt::OtherFocusReason);
    }
    window.setCurrentSelection(mw::FoundList, 0);
    window.foundVerseSelected();
    window.setControlText(mw::FoundCount, count);
}

}  // namespace

void MainWindow::searchOrGo() {
    // Text that no text here holds searches nothing (it would otherwise reach
    // the search as '?', a wildcard).
    for (int id : {mw::PhraseField, mw::FirstWord, mw::SecondWord, mw::ChapterBox, mw::VerseBox}) {
        if (!checkTypedText(*this, id)) {
            return;
        }
    }
    Bible& bible = getBible();
    bible.beginWait();
    Reference ref;
    if (readReference(ref) && !rowEchoesPassage(ref)) {
        goToReference(ref);
    } else {
        panelSearch();
    }
    bible.endWait();
}

bool MainWindow::rowEchoesPassage(Reference ref) {
    if (ref != trail().shown()) {
        return false;
    }
    return !startsWithNoCase(getComboSelection(*this, mw::TopicBox), "All Topics") ||
           !getItemText(*this, mw::PhraseField, PhraseFieldSize).empty() ||
           !getItemText(*this, mw::FirstWord, WordFieldSize).empty() ||
           !getItemText(*this, mw::SecondWord, WordFieldSize).empty();
}

// ---- one kind of input at a time ----
// The reference row goes back to naming the passage shown, so that it is no
// request of its own.

void MainWindow::topicChanged() {
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioOr);
    clearWords();
    clearPhrase();
    showPassageInRow();
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, mw::RadioOr);
}

void MainWindow::phraseChanged() {
    if (getItemText(*this, mw::PhraseField, PhraseFieldSize).empty()) {
        return;
    }
    showPassageInRow();
    clearWords();
    clearTopic();
}

void MainWindow::wordChanged(int fieldId) {
    if (getItemText(*this, fieldId, WordFieldSize).empty()) {
        return;
    }
    showPassageInRow();
    clearTopic();
    clearPhrase();
}

// ---- the searches ----

void MainWindow::panelSearch() {
    const int firstOp = isChecked(mw::RadioAnd)      ? OpAnd
                        : isChecked(mw::RadioAndNot) ? OpAndNot
                                                     : OpOr;
    showOutcome(app_.session().search(panelRequest(
        getComboSelection(*this, mw::TopicBox),
        getItemText(*this, mw::PhraseField, PhraseFieldSize),
        getItemText(*this, mw::FirstWord, WordFieldSize),
        getItemText(*this, mw::SecondWord, WordFieldSize), firstOp, isChecked(mw::RadioFound))));
}

void MainWindow::showOutcome(const SearchOutcome& outcome) {
    if (outcome.foundAny()) {
        showFoundReferences(*this, outcome.refs,
                            (outcome.atLimit ? ">> " : "") + std::to_string(outcome.refs.size()));
        foundTitle_ = outcome.title;
    }
    if (!outcome.message.empty()) {
        showMessage(messageOwner(this), MessageCaption, mb::Ok, "%s", outcome.message.c_str());
    }
}

void MainWindow::searchSelectedWord() {
    searchForWord(getEditSelection(*this, mw::TextPane, 30));
}

void MainWindow::searchForWord(std::string word) {
    Bible& bible = getBible();
    if (const std::optional<std::string> refusal = app_.session().wordSearchRefusal()) {
        if (!refusal->empty()) {
            showMessage(messageOwner(this), MessageCaption, mb::Ok, "%s", refusal->c_str());
        }
        return;
    }
    stripPunctuation(word);
    if (trimmedLength(word) == 0) {
        return;
    }
    clearReference();
    clearTopic();
    clearPhrase();
    clearWords();
    setControlText(mw::FirstWord, word);
    const int firstOp = isChecked(mw::RadioAnd)      ? OpAnd
                        : isChecked(mw::RadioAndNot) ? OpAndNot
                                                     : OpOr;
    bible.beginWait();
    // The word alone, whatever the topic box shows.
    showOutcome(app_.session().search(panelRequest(std::nullopt, "",
                                                   getItemText(*this, mw::FirstWord, WordFieldSize),
                                                   "", firstOp, isChecked(mw::RadioFound))));
    bible.endWait();
}

// ---- the list and the topic box ----

void MainWindow::fillFoundList(const RefList& refs) {
    Bible& bible = getBible();
    QListWidget* list = listBox(mw::FoundList);
    // Drawn once, when it is complete.
    list->setUpdatesEnabled(false);
    resetContent(mw::FoundList);
    foundRefs_ = refs;
    foundTitle_.clear();
    for (Reference ref : refs) {
        addString(mw::FoundList, formatReference(bible, ref));
    }
    enableControl(mw::FoundList, true);
    enableControl(mw::RadioFound, true);
    foundListFilled();
    list->setUpdatesEnabled(true);
}

void MainWindow::renameFoundList() {
    Bible& bible = getBible();
    QListWidget* list = listBox(mw::FoundList);
    for (std::size_t i = 0; i < foundRefs_.size() && static_cast<int>(i) < list->count(); ++i) {
        const Reference ref = foundRefs_[i];
        // A book beyond the version's names keeps the row as it was.
        if (ref.book > 0 && ref.book <= bible.nBooks()) {
            list->item(static_cast<int>(i))->setText(toQt(formatReference(bible, ref)));
        }
    }
    foundListFilled();
}

void MainWindow::addTopicName(const std::string& name) {
    const std::string shown = UserTopics::normalizeName(name);
    // The box holds each name once, in the order of sortNoCase, the user's
    // letter case winning over the built-in list's.
    int low = 0;
    int high = itemCount(mw::TopicBox);
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compareNoCase(itemText(mw::TopicBox, mid), shown) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const std::string selected = getComboSelection(*this, mw::TopicBox);
    if (low < itemCount(mw::TopicBox) && compareNoCase(itemText(mw::TopicBox, low), shown) == 0) {
        replaceItem(mw::TopicBox, low, shown);
    } else {
        insertString(mw::TopicBox, low, shown);
    }
    if (currentSelection(mw::TopicBox) < 0 || selected.empty()) {
        setCurrentSelection(mw::TopicBox, 0);
    }
}

void MainWindow::fillTopicBox() {
    NameList names;
    getBible().listTopicNames(names);
    fillComboKeepSelection(*this, mw::TopicBox, std::move(names));
    if (currentSelection(mw::TopicBox) < 0) {
        setCurrentSelection(mw::TopicBox, 0);
    }
}
