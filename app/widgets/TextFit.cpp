#include "app/widgets/TextFit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace quillmere {

int neededWidth(const QFont& font, const QString& text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QStringList wrappedLines(const QString& text, const QFont& font, int width)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A blank or a break at the end belongs to neither line on screen.
        QString part = laidOut.mid(line.textStart(), line.textLength());
        while (part.endsWith(QLatin1Char(' ')) || part.endsWith(QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

} // namespace quillmere
