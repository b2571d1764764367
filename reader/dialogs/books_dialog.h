#pragma once
// The Books dialog of "&Specific Books...": one check box per book in four
// columns, labelled with the open version's own names and checked for the books
// in the search range; books the version lacks are disabled. OK sets the range
// to the version's books checked; Cancel leaves it as it was.

#include "platform/dialog.h"

class Bible;
class QWidget;

namespace bd {
// Book n has the check box FirstBook + n - 1.
inline constexpr int FirstBook = 101;
inline constexpr int LastBook = 166;
inline constexpr int IncludeAll = 180;
inline constexpr int ExcludeAll = 191;
}  // namespace bd

class BooksDialog final : public Dialog {
  public:
    BooksDialog(Bible& bible, QWidget* parent);

    // Resource "books", caption "Books".
    static DialogTemplate booksTemplate();

  protected:
    void setupWindow() override;
    void command(int id) override;
    void notify(int id, Notify code) override;

  private:
    // The version's books that have a check box.
    int firstBook() const;
    int lastBook() const;
    void checkVersionBooks(bool checked);
    // OK is enabled while at least one of the version's books is checked.
    void applyOkRule();

    Bible& bible_;
};
