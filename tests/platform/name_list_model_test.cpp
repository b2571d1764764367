/*
 * Runs NameListModel through three kinds of check. The first does the same steps to it and to Qt's
 * QStringListModel, turns what each answers and signals into one text, and compares the texts, so
 * the Qt model serves as the expected result. The second follows marked rows while rows around
 * them are inserted and removed. The third reaches the names through a dialog's combo box, where
 * filling, searching, selecting and replacing go by control id. Texts cross between Latin-1
 * std::string and QString through toQt and fromQt.
 */
#include "platform/name_list_model.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>
#include <QStringListModel>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_form.h"
#include "tests/platform/recording_dialog.h"

namespace {

// Latin-1 and case-mixed names, as the topic box holds them.
const std::vector<std::string> Names = {" All Topics", "Aaron", "\xC9lie", "HaMan",
                                        "Hamaaa",      "love",  "Zo\xEB",  ""};

// Everything a view can ask of a model, as one text for comparison.
std::string answers(const QAbstractItemModel& model) {
    // The second count asks for the children of the first row, which a flat list must give as 0.
    // On an emptied model index(0, 0) is invalid, so the same call then counts the top level,
    // again 0.
    std::string out = "rows " + std::to_string(model.rowCount()) + " children " +
                      std::to_string(model.rowCount(model.index(0, 0))) + " flags " +
                      std::to_string(model.flags(QModelIndex()).toInt()) + "\n";
    // Goes from one row before the list to one row past it, so the answers for invalid indexes are
    // compared as well. With 8 names the rows asked for are -1 to 8.
    for (int row = -1; row <= model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        out += std::to_string(row) + (index.isValid() ? " valid" : " invalid");
        out += " flags " + std::to_string(model.flags(index).toInt());
        for (int role :
             {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::DecorationRole, Qt::UserRole}) {
            const QVariant v = model.data(index, role);
            // An invalid QVariant is written as "none" and an empty text as "[]", which keeps the
            // last name, an empty string, apart from a role without data.
            out += " [" + (v.isValid() ? fromQt(v.toString()) : std::string("none")) + "]";
        }
        out += "\n";
    }
    return out;
}

// One step done to both models; what each answered and signalled.
using Step = std::function<bool(QAbstractItemModel&)>;

// The spies are attached before the first step, so the counts cover the whole run. Signals are
// compared by number, not by the rows they name; wrong contents show in the answers added at the
// end.
std::string afterSteps(QAbstractItemModel& model, const std::vector<Step>& steps) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    std::string out;
    for (const Step& step : steps) {
        out += step(model) ? "true " : "false ";
    }
    out += "changed " + std::to_string(changed.count()) + " inserted " +
           std::to_string(inserted.count()) + " removed " + std::to_string(removed.count()) + "\n";
    return out + answers(model);
}

TEST(NameListModel, AnswersAsAListOfStrings) {
    QStringList texts;
    for (const std::string& name : Names) {
        texts.push_back(toQt(name));
    }
    QStringListModel strings(texts);
    NameListModel names;
    names.setNames(NameList(Names));
    EXPECT_EQ(answers(names), answers(strings));

    auto set = [](int row, const std::string& text, int role) -> Step {
        // Captured by copy, since the step runs after this lambda has returned and its text
        // argument is gone. The index is made when the step runs, from the rows present at that
        // moment; row 99 gives an invalid one.
        return [=](QAbstractItemModel& m) { return m.setData(m.index(row, 0), toQt(text), role); };
    };
    auto insert = [](int row, int count) -> Step {
        return [=](QAbstractItemModel& m) { return m.insertRows(row, count); };
    };
    auto remove = [](int row, int count) -> Step {
        return [=](QAbstractItemModel& m) { return m.removeRows(row, count); };
    };
    // The order matters, as each row number counts on the steps before. The 8 names grow to 9, 11
    // and, by the insert at 11, the very end, 12; remove(2, 3) leaves 9, so remove(6, 9) reaches
    // past the end and must be refused. The last insert makes 10. Negative rows, a count of 0 and
    // the tool tip role are there for their refusal. "Gr\xE2" stands apart from "ce" because c and
    // e would otherwise be read as more hex digits.
    const std::vector<Step> steps = {
        insert(0, 1),
        set(0, "Abba", Qt::DisplayRole),
        insert(4, 2),
        set(4,
            "Gr\xE2"
            "ce",
            Qt::EditRole),
        set(5, "Hope", Qt::DisplayRole),
        set(5, "Hope", Qt::EditRole),  // unchanged
        set(1, "x", Qt::ToolTipRole),
        set(99, "x", Qt::EditRole),
        insert(11, 1),
        insert(-1, 1),
        insert(3, 0),
        remove(2, 3),
        remove(6, 9),
        remove(-1, 1),
        insert(7, 1),
        set(7, "Zion", Qt::EditRole),
    };
    // Both runs change their model, so the removal of all rows below starts from the same 10 rows
    // in each.
    EXPECT_EQ(afterSteps(names, steps), afterSteps(strings, steps));
    EXPECT_TRUE(names.removeRows(0, names.rowCount()));
    EXPECT_TRUE(strings.removeRows(0, strings.rowCount()));
    EXPECT_EQ(answers(names), answers(strings));
}

TEST(NameListModel, AMarkStaysWithItsRowThroughInsertsAndRemovalsUntilTheNamesAreReplaced) {
    NameListModel names;
    names.setNames(NameList(Names));
    QPixmap dot(4, 4);
    // A new QPixmap has undefined contents until it is filled.
    dot.fill(Qt::red);
    const QIcon mark(dot);
    names.setMark(mark, "Yours");
    QSignalSpy changed(&names, &QAbstractItemModel::dataChanged);
    names.setMarked(1, true);  // Aaron
    names.setMarked(5, true);  // love
    names.setMarked(5, true);  // unchanged: no signal
    names.setMarked(99, true);
    // Two signals from four calls: the repeated mark and the row past the end add none.
    EXPECT_EQ(changed.count(), 2);
    // The rows that carry the mark or its tip, as "name:tip:description:icon";
    // the others keep the mark's room empty while a row is marked, and show
    // no icon once none is.
    auto marks = [&] {
        std::string out;
        for (int row = 0; row < names.rowCount(); ++row) {
            const QModelIndex at = names.index(row, 0);
            const QVariant icon = names.data(at, Qt::DecorationRole);
            // Copies of a QIcon share its cache key, so this recognises the mark itself and not
            // just some icon.
            const bool isMark = icon.value<QIcon>().cacheKey() == mark.cacheKey();
            // Any one of the three signs lists the row, so a tip or icon left on an unmarked row
            // would show up in the text.
            if (names.isMarked(row) || isMark || names.data(at, Qt::ToolTipRole).isValid()) {
                out += fromQt(names.data(at).toString()) + ":" +
                       fromQt(names.data(at, Qt::ToolTipRole).toString()) + ":" +
                       fromQt(names.data(at, Qt::AccessibleDescriptionRole).toString()) + ":" +
                       (isMark ? "mark" : "no mark") + " ";
            }
        }
        return out;
    };
    auto emptyRoom = [&](int row) {
        const QVariant icon = names.data(names.index(row, 0), Qt::DecorationRole);
        return icon.isValid() && !icon.value<QIcon>().isNull() &&
               icon.value<QIcon>().cacheKey() != mark.cacheKey();
    };
    EXPECT_EQ(marks(), "Aaron:Yours:Yours:mark love:Yours:Yours:mark ");
    EXPECT_TRUE(emptyRoom(0));
    // Two rows in front move Aaron from 1 to 3 and love from 5 to 7. Removing rows 3 and 4 then
    // takes Aaron's mark away with him and brings love back to 5, the row unmarked below.
    ASSERT_TRUE(names.insertRows(0, 2));
    ASSERT_TRUE(names.removeRows(3, 2));  // Aaron (now row 3) and the next
    EXPECT_EQ(marks(), "love:Yours:Yours:mark ");
    names.setMarked(5, false);
    EXPECT_EQ(marks(), "");
    EXPECT_FALSE(names.data(names.index(0, 0), Qt::DecorationRole).isValid());
    // Gives setNames a mark to drop; without it the next checks would pass on a model with no
    // marks.
    names.setMarked(2, true);
    names.setNames(NameList(Names));
    EXPECT_EQ(marks(), "");
    EXPECT_FALSE(names.data(names.index(0, 0), Qt::DecorationRole).isValid());
}

TEST(NameListModel, ComboBoxShowsFindsAndChangesTheNamesItWasGiven) {
    RecordingDialog dialog;
    NameList given(Names);
    dialog.setItems(kDropList, std::move(given));
    auto* combo = qobject_cast<QComboBox*>(dialog.control(kDropList));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(dialog.itemCount(kDropList), static_cast<int>(Names.size()));
    for (int i = 0; i < static_cast<int>(Names.size()); ++i) {
        EXPECT_EQ(dialog.itemText(kDropList, i), Names[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(dialog.currentSelection(kDropList), -1);
    EXPECT_EQ(combo->findText(toQt("\xC9lie")), 2);
    // The case is ignored beyond ASCII too: \xE9 finds \xC9, and L finds l.
    EXPECT_EQ(dialog.findPrefix(kDropList, "\xE9L"), 2);
    dialog.setControlText(kDropList, "hAMAN");  // a list that takes no typing selects the item
    EXPECT_EQ(dialog.currentSelection(kDropList), 3);

    EXPECT_EQ(dialog.insertString(kDropList, 1, "Abba"), 1);
    dialog.replaceItem(kDropList, 7, "Zion");
    EXPECT_EQ(dialog.itemText(kDropList, 1), "Abba");
    EXPECT_EQ(dialog.itemText(kDropList, 7), "Zion");
    EXPECT_EQ(dialog.itemText(kDropList, 8), "");
    EXPECT_EQ(dialog.itemCount(kDropList), static_cast<int>(Names.size()) + 1);
    // The insert at 1 moved HaMan from row 3 to row 4, so a selection kept by number would now
    // show \xC9lie.
    EXPECT_EQ(fromQt(combo->currentText()), "HaMan");  // the selection moved with its item

    // Filled again, from strings, in the same model.
    const std::string one = "One";
    const std::string* items[] = {&one};
    dialog.setItems(kDropList, items);
    EXPECT_EQ(dialog.itemCount(kDropList), 1);
    EXPECT_EQ(dialog.itemText(kDropList, 0), "One");
    // A model left behind under the combo box by the second filling would raise this count.
    EXPECT_EQ(combo->findChildren<QAbstractItemModel*>().size(), 1);
    dialog.resetContent(kDropList);
    EXPECT_EQ(dialog.itemCount(kDropList), 0);
}

}  // namespace
