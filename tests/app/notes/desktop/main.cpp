#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // On the desktop session's X server, like the application itself.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
