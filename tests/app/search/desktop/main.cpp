#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // On the desktop session's display, as the user sees the windows.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
