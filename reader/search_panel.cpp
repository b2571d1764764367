// The search panel: OK goes to the reference in the row or runs the search that
// the filled input asks for; the references found fill the "Verses Found" list
// and the first of them is shown with the searched words marked. A question
// typed whole into one word field ("faith and works") is spread over the two
// fields and the joiner; a reference typed where a search was expected ("John
// 3:16") is gone to. While "Verses Found" is chosen the status says that the
// next search looks only among them; the user's own topics are marked in the
// topic box.

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/util.h"
#include "platform/message_box.h"
#include "platform/name_list_model.h"
#include "platform/text_form.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/reading_trail.h"
#include "store/reference_text.h"
#include "store/search_checks.h"
#include "store/search_query.h"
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

int MainWindow::chosenJoiner() const {
    return isChecked(mw::RadioAnd) ? OpAnd : isChecked(mw::RadioAndNot) ? OpAndNot : OpOr;
}

void MainWindow::panelSearch() {
    const std::string phrase = getItemText(*this, mw::PhraseField, PhraseFieldSize);
    const std::string first = getItemText(*this, mw::FirstWord, WordFieldSize);
    const std::string second = getItemText(*this, mw::SecondWord, WordFieldSize);
    SearchRequest request = panelRequest(getComboSelection(*this, mw::TopicBox), phrase, first,
                                         second, chosenJoiner(), isChecked(mw::RadioFound));
    // A topic chosen is searched whatever the fields hold; else the phrase, or
    // one word field alone, may ask another question.
    if (!request.topic) {
        const int field = !phrase.empty()                   ? mw::PhraseField
                          : first.empty() == second.empty() ? 0
                          : first.empty()                   ? mw::SecondWord
                                                            : mw::FirstWord;
        const std::string& typed = field == mw::PhraseField ? phrase
                                   : field == mw::FirstWord ? first
                                                            : second;
        if (field != 0 && namesPassage(getBible(), typed)) {
            goToSearchedReference(field, typed);
            return;
        }
        if (field == mw::FirstWord || field == mw::SecondWord) {
            if (std::optional<WordQuestion> question = parseWordQuestion(typed)) {
                if (question->words.size() > 2) {
                    showMessage(messageOwner(this), MessageCaption, mb::Ok, "%s",
                                twoWordsAtMostText(typed, question->words.size()).c_str());
                    return;
                }
                askInTwoFields(*question);
                request = panelRequest(std::nullopt, "", question->words[0], question->words[1],
                                       question->ops[0], isChecked(mw::RadioFound));
            }
        }
    }
    showOutcome(app_.session().search(request));
}

void MainWindow::askInTwoFields(const WordQuestion& question) {
    // As if typed there: each field's change clears what it clears.
    setControlText(mw::FirstWord, question.words[0]);
    setControlText(mw::SecondWord, question.words[1]);
    const int joiner = question.ops[0] == OpAnd      ? mw::RadioAnd
                       : question.ops[0] == OpAndNot ? mw::RadioAndNot
                                                     : mw::RadioOr;
    checkRadioButton(mw::RadioAnd, mw::RadioAndNot, joiner);
}

void MainWindow::goToSearchedReference(int fieldId, const std::string& typed) {
    // As the go-to field goes there, or says why it cannot. The field keeps
    // the reference, selected, so that the next one typed takes its place.
    Reference ref;
    if (readTypedReference(typed, ref)) {
        goToReference(ref);
    }
    if (QLineEdit* field = lineEdit(fieldId)) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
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
    bible.beginWait();
    // The word alone, whatever the topic box shows.
    showOutcome(app_.session().search(panelRequest(std::nullopt, "",
                                                   getItemText(*this, mw::FirstWord, WordFieldSize),
                                                   "", chosenJoiner(), isChecked(mw::RadioFound))));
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

// ---- the scope the next search covers ----

namespace {

// Tells the window when the status changes its width.
class ResizeWatch final : public QObject {
  public:
    ResizeWatch(QObject* parent, std::function<void()> resized)
        : QObject(parent), resized_(std::move(resized)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            resized_();
        }
        return false;
    }

  private:
    std::function<void()> resized_;
};

}  // namespace

void MainWindow::setupSearchScope() {
    if (QAbstractButton* found = button(mw::RadioFound)) {
        connect(found, &QAbstractButton::toggled, this, [this] { showSearchScope(); });
    }
    if (QLabel* status = label(mw::StatusText)) {
        status->installEventFilter(new ResizeWatch(this, [this] { showSearchScope(); }));
    }
}

std::string MainWindow::withSearchScope(const std::string& chapter) {
    if (!isChecked(mw::RadioFound)) {
        return chapter;
    }
    // What the next search looks among: the last results, which the list shows.
    const std::size_t n = app_.session().lastResults().size();
    const std::string among =
        n == 1 ? "only the verse found" : "only the " + std::to_string(n) + " verses found";
    const std::string full = chapter + " \xB7 " + among;
    // Where the status is too narrow for that, the short form.
    const QLabel* status = label(mw::StatusText);
    if (!status || status->fontMetrics().horizontalAdvance(toQt(full)) <= status->width()) {
        return full;
    }
    return chapter + " \xB7 within " + std::to_string(n) + " found";
}

void MainWindow::showSearchScope() {
    Reference shown;
    // No chapter shown, no status.
    if (controlText(mw::StatusText).empty() || !getCurrentReference(shown)) {
        return;
    }
    const std::string status = withSearchScope(formatChapter(getBible(), shown));
    if (status != controlText(mw::StatusText)) {
        setControlText(mw::StatusText, status);
        nameWindowForPassage();
    }
}

// ---- the topic box ----

namespace {

// The mark of a topic of the user's own: a bookmark, in the palette's
// highlight, and in its highlighted text on a chosen row.
QPixmap bookmark(const QWidget& box, const QColor& colour) {
    const int side = box.fontMetrics().height();
    const qreal ratio = box.devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ribbon;
    ribbon.moveTo(side * 0.25, side * 0.1);
    ribbon.lineTo(side * 0.75, side * 0.1);
    ribbon.lineTo(side * 0.75, side * 0.9);
    ribbon.lineTo(side * 0.5, side * 0.65);
    ribbon.lineTo(side * 0.25, side * 0.9);
    ribbon.closeSubpath();
    painter.fillPath(ribbon, colour);
    return pixmap;
}

QIcon userTopicMark(const QWidget& box) {
    QIcon icon(bookmark(box, box.palette().color(QPalette::Highlight)));
    // Lists draw a chosen row's icon as selected, menus as active.
    const QPixmap chosen = bookmark(box, box.palette().color(QPalette::HighlightedText));
    icon.addPixmap(chosen, QIcon::Selected);
    icon.addPixmap(chosen, QIcon::Active);
    return icon;
}

const char* const UserTopicTip = "A topic of your own";

}  // namespace

NameListModel* MainWindow::topicBoxModel() {
    QComboBox* box = comboBox(mw::TopicBox);
    auto* model = box ? qobject_cast<NameListModel*>(box->model()) : nullptr;
    if (model && !topicMarkSet_) {
        model->setMark(userTopicMark(*box), QString::fromLatin1(UserTopicTip));
        topicMarkSet_ = true;
    }
    return model;
}

void MainWindow::markUserTopics() {
    NameListModel* model = topicBoxModel();
    if (!model) {
        return;
    }
    Bible& bible = getBible();
    NameList mine;
    if (bible.userTopics().isOpen()) {
        bible.userTopics().listTopics(mine);
    }
    sortNoCase(mine);
    // Each name of the box looked up among the user's, case ignored.
    const NameList& names = model->names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t low = 0;
        std::size_t high = mine.size();
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (compareNoCase(mine[mid], names[i]) < 0) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        model->setMarked(static_cast<int>(i),
                         low < mine.size() && compareNoCase(mine[low], names[i]) == 0);
    }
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
    if (NameListModel* model = topicBoxModel()) {
        model->setMarked(low, true);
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
    markUserTopics();
}
