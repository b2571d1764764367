/*
 * Builds a fixed template in code and completes it when the window is set up. The date and icon
 * controls are empty in the template and are found again by their ids, so an id must stay the same
 * in both places.
 */
#include "reader/dialogs/about_dialog.h"

#include <QLabel>

#include "platform/cursors.h"
#include "winbits/window_helpers.h"

DialogTemplate AboutDialog::aboutTemplate() {
    DialogTemplate t;
    t.name = "ABOUT";
    t.caption = "About Versalume";
    t.w = 268;
    t.h = 124;
    t.controls = {
        {ControlKind::Frame, IdStatic, "", 6, 6, 256, 92},
        {ControlKind::LabelCentre, about::Icon, "", 14, 14, 24, 24, cs::NoPrefix},
        {ControlKind::LabelCentre, IdStatic, "Versalume Version 1.2", 40, 14, 188, 10,
         cs::NoPrefix},
        {ControlKind::LabelCentre, about::Date, "", 40, 26, 188, 10, cs::NoPrefix},
        {ControlKind::LabelCentre, about::FirstMakerLine, "A Bible-study system", 20, 44, 228, 10,
         cs::NoPrefix},
        {ControlKind::LabelCentre, about::FirstMakerLine + 1,
         "Written and kept by the Versalume team", 20, 56, 228, 10, cs::NoPrefix},
        {ControlKind::LabelCentre, about::FirstMakerLine + 2,
         "Scripture, commentary, topics and dictionary", 20, 72, 228, 10, cs::NoPrefix},
        {ControlKind::LabelCentre, about::FirstMakerLine + 3, "from works in the public domain", 20,
         82, 228, 10, cs::NoPrefix},
        {ControlKind::DefPushButton, IdOk, "", 114, 104, 40, 15},
    };
    return t;
}

AboutDialog::AboutDialog(QWidget& owner) : Dialog(aboutTemplate(), &owner) {}

void AboutDialog::setupWindow() {
    centerWindow(*this);
    setControlText(about::Date, AboutDate);
    // Without an icon label the box simply shows no picture.
    if (QLabel* icon = label(about::Icon)) {
        // The size is in logical pixels and the ratio asks for matching detail: at a ratio of 2,
        // 32 x 32 calls for 64 x 64 device pixels.
        icon->setPixmap(bookIcon().pixmap(QSize(32, 32), icon->devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
    }
}
