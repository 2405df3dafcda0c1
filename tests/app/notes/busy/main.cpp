#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // The windows are shown on Qt's offscreen platform unless a run asks for another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
