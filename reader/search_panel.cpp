// The search panel: OK goes to the reference in the row or runs the search that
// the filled input asks for.

#include <strings.h>

#include <string>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"
#include "store/search_checks.h"
#include "winbits/controls.h"

void MainWindow::searchOrGo() {
    Bible& bible = getBible();
    bible.beginWait();
    Reference ref;
    if (readReference(ref)) {
        goToReference(ref);
    } else {
        const std::string topic = getComboSelection(*this, mw::TopicBox);
        const std::string phrase = getItemText(*this, mw::PhraseField, 256);
        if (strncasecmp(topic.c_str(), "All Topics", 10) != 0) {
            topicSearch(topic);
        } else if (!phrase.empty()) {
            phraseSearch(phrase);
        } else if (!getItemText(*this, mw::FirstWord, 31).empty() ||
                   !getItemText(*this, mw::SecondWord, 31).empty()) {
            wordSearch();
        }
    }
    bible.endWait();
}

void MainWindow::fillTopicBox() {
    fillComboKeepSelection(*this, mw::TopicBox, getBible().topicNames());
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

// The searches and the rule that one kind of input clears the others come
// with the search panel's own work; until then these leave the window as it is.
void MainWindow::phraseChanged() {}
void MainWindow::topicChanged() {}
void MainWindow::wordChanged(int /*fieldId*/) {}
void MainWindow::wordSearch() {}
void MainWindow::topicSearch(const std::string& /*topic*/) {}
void MainWindow::phraseSearch(const std::string& /*phrase*/) {}
void MainWindow::searchSelectedWord() {}
