#include "app/widgets/DigitFont.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>

namespace quillmere {
namespace {

TEST(DigitFont, drawsEveryDigitAtOneWidthWhateverFontItIsGiven)
{
    // Every installed family, at a size and a weight of its own: the result must line figures up.
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family, 11, QFont::DemiBold);
        const QFont digits = withMonospacedDigits(font);
        EXPECT_TRUE(hasMonospacedDigits(digits)) << family.toStdString();
        EXPECT_EQ(digits.pointSizeF(), 11) << family.toStdString();
        EXPECT_EQ(digits.weight(), QFont::DemiBold) << family.toStdString();
    }
}

TEST(DigitFont, keepsAFontWhoseDigitsAreAlreadyOfOneWidth)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ASSERT_TRUE(hasMonospacedDigits(fixed));
    EXPECT_EQ(withMonospacedDigits(fixed), fixed);
}

} // namespace
} // namespace quillmere
