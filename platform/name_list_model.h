#pragma once
// The items of a combo box as a list model over one NameList: a name becomes a
// QString only when the box or its list asks for it, so a box of many
// thousand names costs their bytes, not a string object each. It answers as
// a list of strings does (display and edit texts, items editable, rows put in
// and taken out by position). A row may carry the model's one mark: an icon, a
// tip and the words a screen reader adds to the name (the user's own topics).

#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <vector>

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

    // The mark marked rows carry; a row is marked or not, and setNames
    // unmarks every row. While a row is marked, the others show an empty
    // icon of the mark's size.
    void setMark(const QIcon& icon, const QString& tip);
    void setMarked(int row, bool marked);
    bool isMarked(int row) const;

  private:
    NameList names_;
    std::vector<bool> marked_;  // one per row
    std::ptrdiff_t markedCount_ = 0;
    QIcon markIcon_;
    QIcon blankIcon_;
    QString markTip_;
};
