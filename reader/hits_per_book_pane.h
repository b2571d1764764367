#pragma once
// Hits per book beside the "Verses Found" list: one row per book of the last
// search, its name in the version's book names, its count written and drawn
// as a bar. Choosing a book (click, Enter) asks for its first hit.

#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "store/hits_per_book.h"

class QTreeWidget;
class QToolButton;

class HitsPerBookPane final : public QFrame {
  public:
    // bookChosen gets the list row of the chosen book's first hit; closed is
    // run when the pane's own close button is pressed.
    HitsPerBookPane(QWidget* parent, std::function<void(std::size_t row)> bookChosen,
                    std::function<void()> closed);

    // The rows for hits, each book named by bookName.
    void showHits(const std::vector<BookHits>& hits,
                  const std::function<std::string(int book)>& bookName);
    // The book of the list's row (the hit shown) becomes the table's current row.
    void followRow(int row);
    QTreeWidget* table() const { return table_; }

  private:
    QTreeWidget* table_;
    QToolButton* close_;
    std::vector<BookHits> hits_;
};
