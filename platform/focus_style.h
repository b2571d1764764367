#pragma once
// The application's style with a mark on the controls that hold the keyboard
// focus where the style shows none: text panes and lists get a frame in the
// palette's highlight colour, as the style's line edits have it, and push
// buttons a dotted frame inside (the style marks a focused button as it marks
// the default one). Other controls keep the marks the style gives them.

#include <QProxyStyle>

class FocusFrameStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    FocusFrameStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Makes the application's style a FocusFrameStyle over the style it has (once).
void installFocusFrameStyle();
