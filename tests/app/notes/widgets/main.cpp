#include <gtest/gtest.h>

#include <QApplication>

#include <unicode/locid.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // The windows are shown on Qt's offscreen platform unless a run asks for another one; times read in
    // UTC and a 24-hour English locale, whatever the machine's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_GB"), status);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
