#pragma once
// Which Alt letters of a window reach more than one thing. From wherever the
// focus is, Alt and a letter reaches the control whose text (or whose label's
// text) marks that letter, or the menu-bar title that marks it; inside an open
// menu the letter alone reaches its item. Two of them with one letter are a
// clash: the key then reaches one of them by chance.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace altletters {

// The letter a text marks with '&' ("Se&arch" gives 'A'), or 0 for none.
inline QChar letterOf(const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) {
        return {};
    }
    const QString shown = key.toString(QKeySequence::PortableText);  // "Alt+A"
    return shown.isEmpty() ? QChar() : shown.back().toUpper();
}

inline std::string shown(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

// "A: \"or Se&arch:\" and \"&All Books\"" for each letter marked by more than
// one of the texts.
inline std::vector<std::string> clashesOf(const std::string& where,
                                          const std::vector<QString>& texts) {
    std::map<QChar, std::vector<QString>> byLetter;
    for (const QString& text : texts) {
        if (const QChar letter = letterOf(text); !letter.isNull()) {
            byLetter[letter].push_back(text);
        }
    }
    std::vector<std::string> clashes;
    for (const auto& [letter, owners] : byLetter) {
        if (owners.size() < 2) {
            continue;
        }
        std::string line = where + ": Alt+" + QString(letter).toStdString() + " reaches";
        for (std::size_t i = 0; i < owners.size(); ++i) {
            line += (i == 0 ? " " : " and ") + shown(owners[i]);
        }
        clashes.push_back(line);
    }
    return clashes;
}

inline void addMenuClashes(const std::string& where, QMenu* menu,
                           std::vector<std::string>& clashes) {
    std::vector<QString> items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) {
            continue;
        }
        items.push_back(action->text());
        if (QMenu* sub = action->menu()) {
            addMenuClashes(where + " > " + action->text().toStdString(), sub, clashes);
        }
    }
    for (std::string& clash : clashesOf(where, items)) {
        clashes.push_back(std::move(clash));
    }
}

// The clashes among the controls of window (shown or not: a hidden control
// may be shown later) and its menu-bar titles, and inside each of its menus.
inline std::vector<std::string> clashesIn(QWidget& window) {
    const std::string name = window.objectName().isEmpty() ? window.windowTitle().toStdString()
                                                           : window.objectName().toStdString();
    std::vector<QString> texts;
    std::vector<std::string> clashes;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->textFormat() != Qt::RichText) {
                texts.push_back(label->text());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts.push_back(button->text());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            texts.push_back(box->title());
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* title : bar->actions()) {
                if (!title->isVisible()) {
                    continue;
                }
                texts.push_back(title->text());
                if (QMenu* menu = title->menu()) {
                    addMenuClashes(name + " > " + title->text().toStdString(), menu, clashes);
                }
            }
        }
    }
    for (std::string& clash : clashesOf(name, texts)) {
        clashes.push_back(std::move(clash));
    }
    return clashes;
}

// The clashes inside one menu that pops up on its own (a context menu).
inline std::vector<std::string> clashesInMenu(const std::string& where, QMenu& menu) {
    std::vector<std::string> clashes;
    addMenuClashes(where, &menu, clashes);
    return clashes;
}

}  // namespace altletters
