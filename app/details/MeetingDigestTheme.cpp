#include "app/details/MeetingDigestTheme.h"

#include "app/details/DetailStyle.h"
#include "app/widgets/MarkdownView.h"

#include <QFontInfo>

namespace quillmere {

QString MeetingDigestTheme::styleSheet(double textPointSize)
{
    // Measures relative to the text: 0.8 of its size, margins of 0.8 and 0.25 of it.
    const double size = textPointSize * 0.8;
    const double pixels = textPointSize * 96.0 / 72.0;
    const QString secondary = DetailStyle::color(DetailStyle::Tone::secondary).name(QColor::HexRgb);
    return QString("h1, h2, h3, h4, h5, h6 { font-size: %1pt; font-weight: 600; font-style: normal; "
                   "text-transform: uppercase; color: %2; margin-top: %3px; margin-bottom: %4px; }")
        .arg(size, 0, 'f', 1)
        .arg(secondary)
        .arg(qRound(pixels * 0.8))
        .arg(qRound(pixels * 0.25));
}

void MeetingDigestTheme::apply(MarkdownView& view)
{
    view.setThemeAddition(styleSheet(QFontInfo(view.font()).pointSizeF()));
}

} // namespace quillmere
