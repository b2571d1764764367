#pragma once
// What the reader's picture tools share: letting the window settle and choosing
// an entry of a combo box as a user would.

#include <QComboBox>
#include <QCoreApplication>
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
