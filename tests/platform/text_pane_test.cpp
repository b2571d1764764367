// The mark background of the searched words: readable and distinct in the
// palettes users have.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "platform/text_pane.h"

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines
// define them.
double luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

TEST(MarkBackground, TheTextReadsOnItAndItStandsApartInLightAndDarkPalettes) {
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette fusion = style->standardPalette();
    for (const QPalette& palette : {fusion, darkPalette(), QApplication::palette()}) {
        const QColor mark = markBackground(palette);
        // Body text on it as readable as the guidelines ask (4.5:1).
        EXPECT_GE(contrast(mark, palette.color(QPalette::Text)), 4.5) << mark.name().toStdString();
        // Seen apart from the page and from a selection around it.
        EXPECT_GE(contrast(mark, palette.color(QPalette::Base)), 1.2) << mark.name().toStdString();
        EXPECT_GE(contrast(mark, palette.color(QPalette::Highlight)), 1.2)
            << mark.name().toStdString();
    }
}

}  // namespace
