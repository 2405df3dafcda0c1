#include "app/shell/QtMainLoop.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

void runEventsFor(std::chrono::milliseconds duration)
{
    QEventLoop events;
    QTimer::singleShot(duration, Qt::PreciseTimer, &events, &QEventLoop::quit);
    events.exec();
}

TEST(QtMainLoopTest, repeatsOfWholeSecondsStartedHalfASecondApartFireTogether)
{
    QtMainLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> everySecond;
    std::vector<qint64> everyTwoSeconds;
    const Subscription first = loop.repeat(Seconds(1.0), [&] { everySecond.push_back(clock.elapsed()); });
    runEventsFor(500ms);
    const Subscription second = loop.repeat(Seconds(2.0), [&] { everyTwoSeconds.push_back(clock.elapsed()); });
    runEventsFor(4500ms);

    EXPECT_GE(everySecond.size(), 4u);
    ASSERT_GE(everyTwoSeconds.size(), 2u);
    for (const qint64 at : everyTwoSeconds) {
        EXPECT_TRUE(std::any_of(everySecond.begin(), everySecond.end(),
                                [at](qint64 other) { return std::abs(other - at) <= 20; }))
            << "the two-second repeat fired alone at " << at << " ms";
    }
}

} // namespace
