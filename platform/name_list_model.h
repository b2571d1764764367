#pragma once
// The items of a combo box as a list model over one NameList: a name becomes a
// QString only when the box or its list asks for it, so a box of many
// thousand names costs their bytes, not a string object each. It answers as
// a list of strings does (display and edit texts, items editable, rows put in
// and taken out by position).

#include <QAbstractListModel>

#include "common/name_list.h"

class NameListModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit NameListModel(QObject* parent = nullptr);

    // Replaces every row with names, as one reset of the model.
    void setNames(NameList names);
    const NameList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  private:
    NameList names_;
};
