// The search panel: OK goes to the reference in the row or runs the search that
// the filled input asks for; the references found fill the "Verses Found" list
// and the first of them is shown with the searched words marked.

#include <QListWidget>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/reference_text.h"
#include "store/search_checks.h"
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
        const std::string topic = getComboSelection(*this, mw::TopicBox);
        const std::string phrase = getItemText(*this, mw::PhraseField, PhraseFieldSize);
        if (!startsWithNoCase(topic, "All Topics")) {
            topicSearch(topic);
        } else if (!phrase.empty()) {
            phraseSearch(phrase);
        } else if (!getItemText(*this, mw::FirstWord, WordFieldSize).empty() ||
                   !getItemText(*this, mw::SecondWord, WordFieldSize).empty()) {
            wordSearch();
        }
    }
    bible.endWait();
}

bool MainWindow::rowEchoesPassage(Reference ref) {
    if (ref != current_) {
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

void MainWindow::wordSearch() {
    const MessageOwner owner = messageOwner(this);
    StringList words;
    std::vector<int> ops;
    const std::string first = getItemText(*this, mw::FirstWord, WordFieldSize);
    if (!first.empty()) {
        if (!checkWordIndexed(first) || !checkWordCharacters(first)) {
            return;
        }
        words.push_back(first);
        ops.push_back(isChecked(mw::RadioAnd)      ? OpAnd
                      : isChecked(mw::RadioAndNot) ? OpAndNot
                                                   : OpOr);
    }
    const std::string second = getItemText(*this, mw::SecondWord, WordFieldSize);
    if (!second.empty()) {
        if (!checkWordIndexed(second) || !checkWordCharacters(second)) {
            return;
        }
        words.push_back(second);
    }
    if (words.empty()) {
        return;
    }
    for (const std::string& word : words) {
        if (!checkWordInteresting(owner, word)) {
            return;
        }
    }
    const std::string description = searchDescription(words, ops);

    RefList refs;
    refs.reserve(MaxReference + 1);
    const std::size_t found = getBible().searchWords(refs, words, ops, isChecked(mw::RadioFound));
    if (refs.empty()) {
        showNoVersesFound(owner, description);
        return;
    }
    showFound(refs, found, description);
}

void MainWindow::showFound(const RefList& refs, std::size_t found, const std::string& description) {
    // A list holds 8000 references at most: a search that filled it says how
    // many it found.
    const bool atLimit = fillsFoundList(found);
    showFoundReferences(*this, refs, (atLimit ? ">> " : "") + std::to_string(refs.size()));
    if (atLimit) {
        showReferencesAtLimit(messageOwner(this), found, description);
    }
}

void MainWindow::topicSearch(const std::string& topic) {
    RefList refs;
    refs.reserve(MaxReference + 1);
    if (!getBible().searchTopic(refs, topic, isChecked(mw::RadioFound))) {
        showNoTopicsFound(messageOwner(this), topic);
        return;
    }
    showFoundReferences(*this, refs, std::to_string(refs.size()));
}

void MainWindow::phraseSearch(const std::string& phrase) {
    if (!checkPhraseWildcards(messageOwner(this), phrase)) {
        return;
    }
    RefList refs;
    refs.reserve(MaxReference + 1);
    Bible& bible = getBible();
    if (!bible.searchPhrase(refs, phrase, isChecked(mw::RadioFound))) {
        showNoPhrasesFound(messageOwner(this), phrase);
        return;
    }
    showFound(refs, bible.lastFound(), phrase);
}

void MainWindow::searchSelectedWord() {
    Bible& bible = getBible();
    if (!checkWordSearchAvailable(bible, messageOwner(this))) {
        return;
    }
    std::string word = getEditSelection(*this, mw::TextPane, 30);
    stripPunctuation(word);
    if (trimmedLength(word) == 0) {
        return;
    }
    clearReference();
    clearTopic();
    clearPhrase();
    clearWords();
    setControlText(mw::FirstWord, word);
    bible.beginWait();
    wordSearch();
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
    for (Reference ref : refs) {
        addString(mw::FoundList, formatReference(bible, ref));
    }
    enableControl(mw::FoundList, true);
    enableControl(mw::RadioFound, true);
    list->setUpdatesEnabled(true);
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

bool MainWindow::checkWordIndexed(const std::string& word) {
    return ::checkWordIndexed(getBible(), messageOwner(this), word);
}

bool MainWindow::checkWordCharacters(const std::string& word) {
    return ::checkWordCharacters(messageOwner(this), word);
}
