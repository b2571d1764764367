#pragma once
// The text pane of a dialog (a multi-line edit control): a QPlainTextEdit that
// can keep its lines to a readable measure. In a pane wider than the measure
// the text stands in a centred column and the rest is margin on both sides,
// painted as the page is.

#include <QList>
#include <QPlainTextEdit>
#include <functional>

class QMimeData;
class QPalette;

// The background of a marked word (a searched word in a verse): the palette's
// highlight blended into its base, so that the text's own colour reads on it
// in light and dark palettes, and it stands apart from a selection.
QColor markBackground(const QPalette& palette);

// A marked word of a pane's text: its characters [start, end) in Qt's form.
struct TextMark {
    int start = 0;
    int end = 0;
};

class TextPane final : public QPlainTextEdit {
  public:
    explicit TextPane(QWidget* parent);

    // Lines of at most about characters average characters of the pane's
    // font (0: the whole width, as a plain pane has).
    void setMeasure(int characters);
    int measure() const { return measure_; }
    // The width the text's lines take now, in pixels.
    int lineWidth() const;

    // Words drawn on the mark background, within a selection too; a new
    // text drops them.
    void setMarks(QList<TextMark> marks);
    const QList<TextMark>& marks() const { return marks_; }
    // What Copy (Ctrl+C, the context menu) puts on the clipboard instead of
    // the selection as shown while marks are drawn; unset, the selection.
    void setCopyText(std::function<QString()> copyText) { copyText_ = std::move(copyText); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    void applyMeasure();

    int measure_ = 0;
    QList<TextMark> marks_;
    std::function<QString()> copyText_;
};
