#include "app/details/MeetingDigestTheme.h"

#include "app/widgets/MarkdownView.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>

namespace quillmere {

QString MeetingDigestTheme::styleSheet(double textPointSize)
{
    // Measures relative to the text: a step below its size ("small" is 0.8 of it in Qt's rich text, and a
    // keyword also replaces the base theme's larger heading steps), margins of 0.8 and 0.25 of it.
    const double pixels = textPointSize * 96.0 / 72.0;
    // Rich text draws no translucent colour: the secondary tone is mixed with the page's background.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const QColor page = QApplication::palette().color(QPalette::Base);
    const QString secondary = QColor::fromRgbF(text.redF() * 0.6f + page.redF() * 0.4f,
                                               text.greenF() * 0.6f + page.greenF() * 0.4f,
                                               text.blueF() * 0.6f + page.blueF() * 0.4f)
                                  .name(QColor::HexRgb);
    return QString("h1, h2, h3, h4, h5, h6 { font-size: small; font-weight: 600; font-style: normal; "
                   "text-transform: uppercase; color: %1; margin-top: %2px; margin-bottom: %3px; }")
        .arg(secondary)
        .arg(qRound(pixels * 0.8))
        .arg(qRound(pixels * 0.25));
}

void MeetingDigestTheme::apply(MarkdownView& view)
{
    view.setThemeAddition(styleSheet(QFontInfo(view.font()).pointSizeF()));
}

} // namespace quillmere
