#include "app/program/DisplayLoss.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace quillmere;

// What is kept at the display's loss joins threads that may log through Qt as they end: their lines must
// not wait for the keeping to end.
TEST(DisplayLossTest, keepsWhatAThreadThatLogsThroughQtMeanwhileLeavesAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(10); // a keeping that never ends is killed, and the test fails
            const DisplayLoss loss([] {
                std::thread([] { qWarning("a thread that logs as it ends"); }).join();
                std::fputs("kept\n", stderr);
            });
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "kept");
}

TEST(DisplayLossTest, otherMessagesKeepNothingAndGoOnToTheHandlerBefore)
{
    static int passedOn;
    static int kept;
    passedOn = 0;
    kept = 0;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++passedOn; });
    {
        const DisplayLoss loss([] { ++kept; });
        qWarning("The X11 server answered slowly");
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(passedOn, 1);
    EXPECT_EQ(kept, 0);
}
