/*
 * Serves a NameList to Qt's views as a flat, editable list, converting between stored strings and
 * QString on each call. Changes to the rows are announced to the views around the change to
 * names_, and a changed text just after it.
 */
#include "platform/name_list_model.h"

#include "platform/text_form.h"

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

void NameListModel::setNames(NameList names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    // Items of a flat list have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return toQt(names_[static_cast<std::size_t>(index.row())]);
}

bool NameListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.row() < 0 || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return false;
    }
    const std::string text = fromQt(value.toString());
    const auto row = static_cast<std::size_t>(index.row());
    // An unchanged text still counts as accepted but sends no signal.
    if (names_[row] != text) {
        names_.replace(row, text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // The invalid index stands for the space outside the items, where a drop is allowed too.
        return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    }
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool NameListModel::insertRows(int row, int count, const QModelIndex& parent) {
    // row may equal the row count, which appends.
    if (count < 1 || row < 0 || row > rowCount(parent) || parent.isValid()) {
        return false;
    }
    // The last row is inclusive: three rows put in at 2 are announced as 2 to 4.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        names_.insert(static_cast<std::size_t>(row), {});
    }
    endInsertRows();
    return true;
}

bool NameListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (count <= 0 || row < 0 || row + count > rowCount(parent) || parent.isValid()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    names_.erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endRemoveRows();
    return true;
}
