#include "core/tracking/ProbeWorker.h"

#include "tests/support/FakeBrowserUrlReader.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/Printers.h"
#include "tests/support/ProbeReports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace quillmere;
using ::testing::ElementsAre;

namespace {

const AppIdentity browser{"com.google.Chrome", "Chromium"};
const Instant start = instantFromEpochSeconds(1'000'000);
const BrowserUrlResult address = BrowserUrlResult::page("http://127.0.0.1/alpha");

// A browser not (yet) on the accessibility bus; a page not (yet) exposed.
const std::vector<BrowserUrlResult> answersWithoutAddress{
    BrowserUrlResult::unavailable(BrowserUrlResult::notPermitted),
    BrowserUrlResult::page(std::nullopt),
};

class ProbeWorkerTest : public ::testing::Test {
protected:
    test::FakeWindowSystem windows;
    test::FakeBrowserUrlReader urls;
    test::ProbeReports reports;
    ProbeWorker worker{windows, urls};

    ProbeWorkerTest() { windows.addWindow(1, 300, browser, "Alpha - Chromium"); }

    // One probe of window 1, `seconds` after the start, waited for; the state it reported.
    ForegroundState probeAt(double seconds)
    {
        const std::size_t before = reports.all().size();
        worker.submit(AppSnapshot{300, 1, browser.bundleId, browser.name}, start + Seconds(seconds),
                      [this](const ForegroundState& state, Instant at) { reports.add(state, at); });
        EXPECT_TRUE(reports.waitFor(before + 1));
        return reports.last().state;
    }

    // Probes once a second up to `until` seconds; the seconds at which the browser was asked.
    std::vector<double> askedWhileProbingEverySecondUntil(int until)
    {
        std::vector<double> asked;
        for (int second = 0; second <= until; ++second) {
            const std::size_t before = urls.questions().size();
            probeAt(second);
            if (urls.questions().size() > before)
                asked.push_back(second);
        }
        return asked;
    }
};

// Each answer that carries no address.
class ProbeWorkerWithoutAddressTest : public ProbeWorkerTest, public ::testing::WithParamInterface<BrowserUrlResult> {};

INSTANTIATE_TEST_SUITE_P(Answers, ProbeWorkerWithoutAddressTest, ::testing::ValuesIn(answersWithoutAddress));

TEST_P(ProbeWorkerWithoutAddressTest, anAddressThatAppearsLaterForTheSameWindowAndTitleIsRecorded)
{
    urls.answer(GetParam());
    EXPECT_EQ(probeAt(0).url, std::nullopt);
    urls.answer(address);
    EXPECT_EQ(probeAt(ProbeWorker::firstRetry.count()).url, address.text);
    EXPECT_EQ(urls.questions().size(), 2u);
}

TEST_P(ProbeWorkerWithoutAddressTest, isAskedAgainAtGrowingIntervalsUpToTheLongest)
{
    urls.answer(GetParam());
    EXPECT_THAT(askedWhileProbingEverySecondUntil(150), ElementsAre(0, 2, 6, 14, 30, 60, 90, 120, 150));
}

// Each answer that stays known while the window and title stay.
class ProbeWorkerKeptAnswerTest : public ProbeWorkerTest, public ::testing::WithParamInterface<BrowserUrlResult> {};

INSTANTIATE_TEST_SUITE_P(Answers, ProbeWorkerKeptAnswerTest,
                         ::testing::Values(address, BrowserUrlResult::privateWindow()));

TEST_P(ProbeWorkerKeptAnswerTest, isNotAskedAgainWhileTheWindowAndTitleStay)
{
    urls.answer(GetParam());
    const ForegroundState first = probeAt(0);
    urls.answer(BrowserUrlResult::page("http://127.0.0.1/other"));
    EXPECT_EQ(probeAt(3 * ProbeWorker::longestRetry.count()), first);
    EXPECT_EQ(urls.questions().size(), 1u);
}

TEST_F(ProbeWorkerTest, aNewTitleIsAskedAtOnceAndStartsTheIntervalsAnew)
{
    urls.answer(BrowserUrlResult::page(std::nullopt));
    askedWhileProbingEverySecondUntil(20); // the next read of this title would be at 30 s
    windows.setTitle(1, "Beta - Chromium");
    const std::size_t before = urls.questions().size();
    probeAt(21);
    probeAt(22);
    probeAt(23);
    EXPECT_EQ(urls.questions().size(), before + 2);
    EXPECT_EQ(urls.questions().back().windowTitle, "Beta - Chromium");
}

TEST_F(ProbeWorkerTest, aClockSetBackDoesNotPostponeTheNextRead)
{
    urls.answer(BrowserUrlResult::page(std::nullopt));
    askedWhileProbingEverySecondUntil(20);
    const std::size_t before = urls.questions().size();
    probeAt(-3600);
    EXPECT_EQ(urls.questions().size(), before + 1);
}

} // namespace
