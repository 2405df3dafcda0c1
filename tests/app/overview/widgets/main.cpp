#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // The widgets are shown on Qt's offscreen platform unless a run asks for another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
