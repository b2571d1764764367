#pragma once
// What the reader's picture tools share: letting the window settle and choosing
// an entry of a combo box as a user would.

#include <QComboBox>
#include <QCoreApplication>
#include <QPalette>
#include <QString>
#include <QThread>

#include "platform/dialog.h"

// A pause after each round, for a window manager that acts on the windows.
inline int settlePauseMs = 0;

inline void settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (settlePauseMs > 0) {
            QThread::msleep(static_cast<unsigned long>(settlePauseMs));
        }
    }
}

inline void choose(Dialog& w, int id, const QString& text) {
    QComboBox* box = w.comboBox(id);
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
    settle();
}

// A dark palette as desktops give one, for looking at a window in it.
inline QPalette darkPicturePalette() {
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}
