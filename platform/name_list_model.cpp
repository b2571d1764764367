/*
 * Serves a NameList to Qt's views row by row, with a parallel vector of mark flags. Every change
 * of rows goes through the matching begin and end calls, and names_ and marked_ must have equal
 * length again before the end call, because views may read the model from there on. markedCount_
 * is the number of true flags; data() uses it to decide whether unmarked rows need a blank icon.
 */
#include "platform/name_list_model.h"

#include <QPixmap>
#include <algorithm>

#include "platform/text_form.h"

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

void NameListModel::setNames(NameList names) {
    beginResetModel();
    names_ = std::move(names);
    // The flags are sized from the names just moved in, so the old marks go and the lengths agree
    // before the reset ends.
    marked_.assign(names_.size(), false);
    markedCount_ = 0;
    endResetModel();
}

void NameListModel::setMark(const QIcon& icon, const QString& tip) {
    markIcon_ = icon;
    markTip_ = tip;
    // The blank icon takes the first size the mark offers, or 16 by 16 when the icon lists none,
    // so names line up beside either.
    QPixmap blank(icon.availableSizes().value(0, QSize(16, 16)));
    blank.fill(Qt::transparent);
    blankIcon_ = QIcon(blank);
}

// A row already in the wanted state is left alone, which keeps the count exact: marking row 3
// twice adds 1, not 2.
void NameListModel::setMarked(int row, bool marked) {
    if (row < 0 || row >= rowCount() || marked_[static_cast<std::size_t>(row)] == marked) {
        return;
    }
    marked_[static_cast<std::size_t>(row)] = marked;
    markedCount_ += marked ? 1 : -1;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

bool NameListModel::isMarked(int row) const {
    return row >= 0 && row < rowCount() && marked_[static_cast<std::size_t>(row)];
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return toQt(names_[static_cast<std::size_t>(index.row())]);
    }
    if (!isMarked(index.row())) {
        // While any row is marked, the others keep the mark's room empty, so
        // that every name begins at one place.
        if (role == Qt::DecorationRole && markedCount_ > 0) {
            return blankIcon_;
        }
        return {};
    }
    switch (role) {
        case Qt::DecorationRole:
            return markIcon_;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return markTip_;
        default:
            return {};
    }
}

bool NameListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.row() < 0 || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return false;
    }
    const std::string text = fromQt(value.toString());
    const auto row = static_cast<std::size_t>(index.row());
    // Setting the text a row already has succeeds without a signal, so views do no needless work.
    if (names_[row] != text) {
        names_.replace(row, text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // The invalid index stands for the space between and after rows; accepting drops there
        // lets an item be dropped as a new row.
        return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    }
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool NameListModel::insertRows(int row, int count, const QModelIndex& parent) {
    // A row equal to the row count appends. For example insertRows(2, 3) announces rows 2 to 4 and
    // puts three empty, unmarked names there; the former row 2 becomes row 5.
    if (count < 1 || row < 0 || row > rowCount(parent) || parent.isValid()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        names_.insert(static_cast<std::size_t>(row), {});
    }
    marked_.insert(marked_.begin() + row, static_cast<std::size_t>(count), false);
    endInsertRows();
    return true;
}

bool NameListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (count <= 0 || row < 0 || row + count > rowCount(parent) || parent.isValid()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    names_.erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    // Marks are counted before the flags are erased; afterwards the range would hold other rows.
    // Removing three rows of which two are marked lowers the count by 2.
    markedCount_ -= std::count(marked_.begin() + row, marked_.begin() + row + count, true);
    marked_.erase(marked_.begin() + row, marked_.begin() + row + count);
    endRemoveRows();
    return true;
}
