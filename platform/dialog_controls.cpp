// Texts, items and selections of a Dialog's controls, in the system's form.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

#include "common/typed_text.h"
#include "common/util.h"
#include "platform/dialog.h"
#include "platform/name_list_model.h"
#include "platform/text_form.h"

namespace {

// Where a sorted box puts a new item: behind every item that does not sort after
// it, letter case ignored.
template <typename Count, typename TextAt>
int sortedPosition(const QString& text, Count count, TextAt textAt) {
    // The scan stops at the first item that sorts after the text, so the result keeps the box in
    // order only if it was in order before. In a box holding "Acts", "John" and "Mark", adding
    // "JOHN" gives 2: it passes its equal and stops at "Mark". An empty box gives 0.
    int i = 0;
    while (i < count() && QString::compare(textAt(i), text, Qt::CaseInsensitive) <= 0) {
        ++i;
    }
    return i;
}

// All items of a list box in one step, without a signal per item.
void refillList(QListWidget* list, const QStringList& texts) {
    // Only the list widget's own signals are held back. Its item model is a separate object and
    // still tells the view about the new rows.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
}

}  // namespace

// An id without a control gives a null widget, every cast of null fails in turn, and the result is
// the empty string, the same as for a control of a kind not handled here.
std::string Dialog::controlText(int id) const {
    QWidget* w = control(id);
    if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
        return toCrLf(pane->toPlainText());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return fromQt(edit->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return fromQt(combo->currentText());
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return fromQt(label->text());
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return fromQt(b->text());
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return fromQt(box->title());
    }
    return {};
}

namespace {

// The edit field of an edit control or a combo box that takes typing.
QLineEdit* typingField(QWidget* w) {
    // lineEdit() is null for a drop-down list, so callers treat such a box like any control
    // without a typing field.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(w);
}

}  // namespace

bool Dialog::typedText(int id, std::string& latin1, std::string& reason) const {
    const QLineEdit* field = typingField(control(id));
    // This path cannot fail and leaves reason as the caller passed it.
    if (!field) {
        latin1 = controlText(id);
        return true;
    }
    // The text goes over as UTF-8 so that takeTyped sees characters outside Latin-1 and can refuse
    // them. The array needs a name of its own because the view passed on points into it.
    const QByteArray utf8 = field->text().toUtf8();
    return takeTyped(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                     latin1, reason);
}

// Unlike typedText, this does not fall back to controlText: a control without a typing field gives
// an empty string.
std::string Dialog::typedUtf8(int id) const {
    const QLineEdit* field = typingField(control(id));
    return field ? field->text().toStdString() : std::string();
}

void Dialog::setControlText(int id, const std::string& text) {
    QWidget* w = control(id);
    if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
        pane->setPlainText(toLineFeeds(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(toQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        if (combo->isEditable()) {
            combo->setEditText(toQt(text));
        } else {
            // MatchFixedString compares whole texts without regard to letter case. With the items
            // "Genesis" and "Exodus", "exodus" selects index 1, while "Exod" finds nothing, and
            // the -1 from findText clears the selection.
            combo->setCurrentIndex(combo->findText(toQt(text), Qt::MatchFixedString));
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(toQt(text));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(toQt(text));
        // A button's spoken name contains its text, so it has to be composed again once the new
        // text is set. The map holds the bare name, which keeps earlier texts from piling up in
        // it.
        if (const auto named = accessibleNames_.find(id); named != accessibleNames_.end()) {
            setAccessibleName(id, named->second);
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(toQt(text));
    }
}

void Dialog::setAccessibleName(int id, const std::string& name) {
    QWidget* w = control(id);
    if (!w) {
        return;
    }
    // Stored without the button text, since setControlText passes it in again after each change of
    // text. An id without a control has returned above and stores nothing.
    accessibleNames_[id] = name;
    QString full = toQt(name);
    // A button with no text yet gets the bare name, without a trailing comma. One named "Next
    // chapter" that shows "Genesis 2" becomes "Next chapter, Genesis 2".
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
        full += QStringLiteral(", ") + toQt(withoutMnemonic(fromQt(b->text())));
    }
    w->setAccessibleName(full);
    // A combo box that takes typing is announced by its edit field.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        combo->lineEdit()->setAccessibleName(full);
    }
}

void Dialog::enableControl(int id, bool enable) {
    if (QWidget* w = control(id)) {
        w->setEnabled(enable);
    }
}

void Dialog::setTextLimit(int id, int maxChars) {
    QWidget* w = control(id);
    // For a combo box the limit belongs to its edit field. A drop-down list has none, so the cast
    // below gets null and nothing happens. Text already longer than the limit is cut by Qt when
    // the limit is set.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        w = combo->lineEdit();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setMaxLength(maxChars);
    }
}

void Dialog::setChecked(int id, bool checked) {
    QAbstractButton* b = button(id);
    if (!b) {
        return;
    }
    // An exclusive group keeps its checked button; let go of it to clear it.
    QButtonGroup* group = b->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !checked) {
        group->setExclusive(false);
    }
    b->setChecked(checked);
    // Exclusivity comes back only after the button is cleared and only if the group had it before.
    // Setting it checks no button, so the group may stay with none checked until the next choice.
    if (exclusive && !checked) {
        group->setExclusive(true);
    }
}

bool Dialog::isChecked(int id) const {
    QAbstractButton* b = button(id);
    return b && b->isChecked();
}

// With first 10, last 12 and id 11, buttons 10 and 12 are cleared and then 11 is checked. The
// final call does not test the range, so an id outside it is checked as well, and an id without a
// button leaves the whole range cleared.
void Dialog::checkRadioButton(int first, int last, int id) {
    for (const Control& c : controls_) {
        if (c.item.kind == ControlKind::RadioButton && c.item.id >= first && c.item.id <= last &&
            c.item.id != id) {
            setChecked(c.item.id, false);
        }
    }
    setChecked(id, true);
}

int Dialog::addString(int id, const std::string& text) {
    const Control* c = find(id);
    // An unknown id also goes this way; insertString finds no box for it and returns -1.
    if (!c || !(c->item.style & cs::Sorted)) {
        return insertString(id, -1, text);
    }
    const QString item = toQt(text);
    int at = -1;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        // The box is read through two small functions because combo boxes and list boxes share no
        // interface for counting items and reading their texts.
        at = sortedPosition(
            item, [combo] { return combo->count(); },
            [combo](int i) { return combo->itemText(i); });
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        at = sortedPosition(
            item, [list] { return list->count(); },
            [list](int i) { return list->item(i)->text(); });
    }
    return insertString(id, at, text);
}

int Dialog::insertString(int id, int index, const std::string& text) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        // Any index outside the list means the end: with three items, -1, 3 and 9 all insert at 3.
        // The position really used is what the caller gets back.
        const int at = index < 0 || index > combo->count() ? combo->count() : index;
        // The selection and the edit text are read before the insertion, because a first item put
        // into an empty box makes Qt select it and copy its text into the edit field.
        const bool noneSelected = combo->currentIndex() < 0;
        const QString edit = combo->currentText();
        combo->insertItem(at, toQt(text));
        // A box without a selection keeps none (Qt would select a first item).
        if (noneSelected) {
            combo->setCurrentIndex(-1);
        }
        // Both Qt's own selection and the step back to -1 can overwrite what the user typed. If
        // "Ps" stands in an empty editable box and "Psalms" is inserted, "Ps" is put back here.
        if (combo->isEditable() && combo->currentText() != edit) {
            combo->setEditText(edit);
        }
        return at;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        const int at = index < 0 || index > list->count() ? list->count() : index;
        list->insertItem(at, toQt(text));
        return at;
    }
    return -1;
}

void Dialog::setItems(int id, std::span<const std::string* const> items) {
    QWidget* w = control(id);
    if (qobject_cast<QComboBox*>(w)) {
        // The first pass adds up the lengths so that the buffer is reserved once: names of 4 and 6
        // bytes reserve 2 entries and 10 bytes. No pointer in items may be null, as each is
        // followed without a test.
        NameList names;
        std::size_t bytes = 0;
        for (const std::string* item : items) {
            bytes += item->size();
        }
        names.reserve(items.size(), bytes);
        for (const std::string* item : items) {
            names.push_back(*item);
        }
        // The argument is a NameList, so this picks the other overload, which owns the work on the
        // combo box; names is not used again after the move.
        setItems(id, std::move(names));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(items.size()));
        for (const std::string* item : items) {
            texts.push_back(toQt(*item));
        }
        refillList(list, texts);
    }
}

void Dialog::setItems(int id, NameList items) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        // Kept because a change of model or of the current index rewrites the edit field; it is
        // put back at the end.
        const QString edit = combo->currentText();
        // The names stay in their one buffer and become texts only when the
        // box shows them: many thousand items cost no string object each.
        auto* model = qobject_cast<NameListModel*>(combo->model());
        // The model is made at the first fill and reused by later ones. The combo box is its
        // parent and deletes it.
        if (!model) {
            model = new NameListModel(combo);
            combo->setModel(model);
            // Every row is one line of the box's font: the open list lays out
            // the rows it shows, not all of many thousand.
            if (auto* rows = qobject_cast<QListView*>(combo->view())) {
                rows->setUniformItemSizes(true);
            }
        }
        // Its size comes from the template: no pass over every item's width.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        model->setNames(std::move(items));
        // Setting a model can make Qt select a first row, so the selection is cleared explicitly.
        // In an editable box this also empties the edit field, which is why the saved text is
        // restored after it and not before.
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) {
            combo->setEditText(edit);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        // A list box holds a text object per item, so the names are all converted here and the
        // buffer is not kept.
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            texts.push_back(toQt(items[i]));
        }
        refillList(list, texts);
    }
}

void Dialog::resetContent(int id) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int Dialog::itemCount(int id) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->count();
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        return list->count();
    }
    return 0;
}

std::string Dialog::itemText(int id, int index) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && index >= 0 && index < combo->count()) {
        return fromQt(combo->itemText(index));
    }
    // item() gives null for a row outside the list, so the range test must come before the item is
    // used.
    if (auto* list = qobject_cast<QListWidget*>(w); list && index >= 0 && index < list->count()) {
        return fromQt(list->item(index)->text());
    }
    return {};
}

void Dialog::replaceItem(int id, int index, const std::string& text) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && index >= 0 && index < combo->count()) {
        const QSignalBlocker quiet(combo);
        combo->setItemText(index, toQt(text));
    } else if (auto* list = qobject_cast<QListWidget*>(w);
               list && index >= 0 && index < list->count()) {
        list->item(index)->setText(toQt(text));
    }
}

int Dialog::currentSelection(int id) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentIndex();
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QListWidgetItem* item = list->currentItem();
        // The current row of a list can exist without being selected, for instance after its
        // selection was cleared. That counts as no selection.
        return item && item->isSelected() ? list->currentRow() : -1;
    }
    return -1;
}

void Dialog::setCurrentSelection(int id, int index) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        // Clearing the selection here also empties the edit field, while insertString and setItems
        // preserve what was typed.
        if (combo->currentIndex() < 0 && combo->isEditable()) {
            combo->setEditText(QString());
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        if (index >= 0 && index < list->count()) {
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(index));
        } else {
            // Selection and current row are separate states in a Qt list, so both are reset.
            list->clearSelection();
            list->setCurrentRow(-1);
        }
        list->viewport()->update();
    }
}

int Dialog::findPrefix(int id, const std::string& prefix) const {
    // Every text begins with the empty string, so without this test an empty prefix would find
    // item 0.
    if (prefix.empty()) {
        return -1;
    }
    const QString wanted = toQt(prefix);
    const int count = itemCount(id);
    for (int i = 0; i < count; ++i) {
        // Going through itemText lets one loop serve both kinds of box; for any other control
        // itemCount is 0 and the result is -1.
        if (toQt(itemText(id, i)).startsWith(wanted, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

Dialog::Selection Dialog::editSelection(int id) const {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        w = combo->lineEdit();
    }
    if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
        const QTextCursor cursor = pane->textCursor();
        const QString text = pane->toPlainText();
        // Qt counts a line end as one character. In "ab", line end, "cd", a cursor before the "c"
        // is at 3 in Qt and is reported as 4.
        return {crLfPosition(text, cursor.selectionStart()),
                crLfPosition(text, cursor.selectionEnd())};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Without a selection Qt gives -1 as its start, so the caret position serves as both ends
        // of an empty selection.
        if (!edit->hasSelectedText()) {
            return {edit->cursorPosition(), edit->cursorPosition()};
        }
        const int start = edit->selectionStart();
        return {start, start + static_cast<int>(edit->selectedText().size())};
    }
    return {};
}

void Dialog::setEditSelection(int id, int start, int end) {
    QWidget* w = control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        w = combo->lineEdit();
    }
    // A negative end means the end of the text and must not be swapped: 7 and 3 become 3 and 7,
    // but 7 and -1 stay as they are.
    if (start > end && end >= 0) {
        std::swap(start, end);
    }
    if (auto* pane = qobject_cast<QPlainTextEdit*>(w)) {
        const QString text = pane->toPlainText();
        const int length = static_cast<int>(text.size());
        QTextCursor cursor = pane->textCursor();
        if (start < 0) {
            cursor.clearSelection();
        } else {
            // Positions are converted first and clamped afterwards, since length counts a line end
            // once. In "ab", line end, "cd", start 4 and end -1 give 3 and 5, which selects "cd".
            // QTextCursor refuses a position beyond the text.
            const int from = std::min(lineFeedPosition(text, start), length);
            const int to = end < 0 ? length : std::min(lineFeedPosition(text, end), length);
            // The caret stands at the start, where a screen reader begins to read.
            cursor.setPosition(to);
            // The anchor stays at the end while the caret moves back to the start. The opposite
            // order would select the same text but leave the caret, and so the scrolling below, at
            // its end.
            cursor.setPosition(from, QTextCursor::KeepAnchor);
        }
        // textCursor() returned a copy, so the pane changes only when the cursor is handed back,
        // and it can scroll to the caret only after that.
        pane->setTextCursor(cursor);
        pane->ensureCursorVisible();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const int length = static_cast<int>(edit->text().size());
        if (start < 0) {
            edit->deselect();
        } else {
            const int from = std::min(start, length);
            const int to = end < 0 ? length : std::min(end, length);
            // Qt takes a start and a length here, not two positions. After the swap and the
            // clamping, to is not less than from, and a positive length leaves the caret at the
            // end, unlike in a text pane.
            edit->setSelection(from, to - from);
        }
    }
}
