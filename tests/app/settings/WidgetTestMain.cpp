// The panes are widgets: a widget application, offscreen unless the desktop session provides a display.
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
