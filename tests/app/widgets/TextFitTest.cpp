#include "app/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>

namespace quillmere {
namespace {

// Texts whose advances fall between whole pixels in most fonts and sizes: a rounded width cuts some.
const QString texts[] = {
    QStringLiteral("https://docs.example.org/guides/release/2025/checklist-for-the-installer.html"),
    QStringLiteral("12:59\u202fPM\u201312:59\u202fPM"),
    QStringLiteral("Transcription unavailable"),
    QStringLiteral("Whiteboard sketch of the cache design"),
    QStringLiteral("il1|.,:;'"),
};

TEST(TextFit, aBoxOfTheNeededWidthHoldsTheTextUncutAndOnePixelLessCutsIt)
{
    for (const QString& family : QFontDatabase::families()) {
        for (const double size : {8.5, 9.0, 10.2, 11.0, 13.0}) {
            QFont sized(family, 1, QFont::Medium);
            sized.setPointSizeF(size);
            const QFontMetrics metrics(sized);
            for (const QString& text : texts) {
                const int width = neededWidth(sized, text);
                EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, width), text)
                    << family.toStdString() << " " << size << " " << text.toStdString();
                EXPECT_NE(metrics.elidedText(text, Qt::ElideRight, width - 1), text)
                    << family.toStdString() << " " << size << " " << text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace quillmere
