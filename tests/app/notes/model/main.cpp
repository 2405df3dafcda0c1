#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The save timers need an event loop; nothing here needs a display.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
