#pragma once
// The text pane of a dialog (a multi-line edit control): a QPlainTextEdit that
// can keep its lines to a readable measure. In a pane wider than the measure
// the text stands in a centred column and the rest is margin on both sides,
// painted as the page is.

#include <QPlainTextEdit>

class TextPane final : public QPlainTextEdit {
  public:
    explicit TextPane(QWidget* parent);

    // Lines of at most about characters average characters of the pane's
    // font (0: the whole width, as a plain pane has).
    void setMeasure(int characters);
    int measure() const { return measure_; }
    // The width the text's lines take now, in pixels.
    int lineWidth() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyMeasure();

    int measure_ = 0;
};
