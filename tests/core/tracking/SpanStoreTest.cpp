#include "core/storage/AppDatabase.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

const Instant nine = instantFromEpochSeconds(1709629200); // 2024-03-05 09:00 UTC
const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Docs", "https://example.org"};
const ForegroundState files{"org.gnome.Nautilus", "Files", std::nullopt, std::nullopt};

class SpanStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SpanStore spans{db};
};

} // namespace

TEST(EndReason, isStoredAsItsTextAndReadBackOnlyFromThose)
{
    const std::vector<std::pair<EndReason, std::string>> cases{
        {EndReason::switched, "switch"}, {EndReason::idle, "idle"}, {EndReason::lock, "lock"},
        {EndReason::sleep, "sleep"},     {EndReason::pause, "pause"}, {EndReason::quit, "quit"},
        {EndReason::crash, "crash"}};
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(endReasonText(reason), text);
        EXPECT_EQ(endReasonFromText(text), reason);
    }
    EXPECT_EQ(endReasonFromText("switched"), std::nullopt);
    EXPECT_EQ(endReasonFromText("Quit"), std::nullopt);
}

TEST_F(SpanStoreTest, opensASpanStartedAndLastSeenAtTheSameInstant)
{
    const auto id = spans.open(browser, nine, TimeZone::fixed(3600));

    EXPECT_THAT(spans.all(), ElementsAre(FocusSpan{.id = id,
                                                   .startedAt = nine,
                                                   .endedAt = std::nullopt,
                                                   .lastSeenAt = nine,
                                                   .tzOffset = 3600,
                                                   .state = browser,
                                                   .endReason = std::nullopt}));
}

TEST_F(SpanStoreTest, storesAnAbsentTitleAndUrlAsNull)
{
    spans.open(files, nine, TimeZone::fixed(0));

    EXPECT_THAT(queryRows(*db, "SELECT window_title, url FROM focus_spans"), ElementsAre(Row{"NULL", "NULL"}));
    EXPECT_EQ(spans.all().at(0).state, files);
}

TEST_F(SpanStoreTest, roundsInstantsToTheNearestMillisecondHalvesAwayFromZero)
{
    const std::vector<std::pair<double, std::string>> cases{
        {1709629200.0016, "1709629200002"}, {1709629200.0014, "1709629200001"}, {-0.0015, "-2"}};
    for (const auto& [seconds, stored] : cases) {
        const auto id = spans.open(files, instantFromEpochSeconds(seconds), TimeZone::fixed(0));
        EXPECT_EQ(queryRows(*db, "SELECT started_at FROM focus_spans WHERE id = " + std::to_string(id)),
                  std::vector<Row>{Row{stored}})
            << seconds;
    }
}

TEST_F(SpanStoreTest, storesTheOffsetInForceAtTheStart)
{
    const auto berlin = TimeZone::named("Europe/Berlin").value();
    spans.open(files, instantFromEpochSeconds(1704096000), berlin); // 2024-01-01: winter time
    spans.open(files, instantFromEpochSeconds(1719792000), berlin); // 2024-07-01: summer time

    EXPECT_THAT(queryRows(*db, "SELECT tz_offset FROM focus_spans ORDER BY id"), ElementsAre(Row{"3600"}, Row{"7200"}));
}

TEST_F(SpanStoreTest, aHeartbeatMovesOnlyLastSeenOfAnOpenSpan)
{
    const auto open = spans.open(browser, nine, TimeZone::fixed(0));
    const auto closed = spans.open(files, nine, TimeZone::fixed(0));
    spans.close(closed, nine + Seconds(10), EndReason::idle);
    const auto before = spans.all();

    spans.heartbeat(open, nine + Seconds(30));
    spans.heartbeat(closed, nine + Seconds(30));

    auto expected = before;
    expected[0].lastSeenAt = nine + Seconds(30);
    EXPECT_EQ(spans.all(), expected);
}

TEST_F(SpanStoreTest, closingTwiceKeepsTheSecondEnd)
{
    const auto id = spans.open(browser, nine, TimeZone::fixed(0));

    spans.close(id, nine + Seconds(60), EndReason::switched);
    spans.close(id, nine + Seconds(90), EndReason::quit);

    const FocusSpan span = spans.all().at(0);
    EXPECT_EQ(span.endedAt, nine + Seconds(90));
    EXPECT_EQ(span.lastSeenAt, nine + Seconds(90));
    EXPECT_EQ(span.endReason, EndReason::quit);
}

TEST_F(SpanStoreTest, closesDanglingSpansAtTheirLastHeartbeatOnce)
{
    const auto first = spans.open(browser, nine, TimeZone::fixed(0));
    const auto second = spans.open(files, nine + Seconds(100), TimeZone::fixed(0));
    const auto closed = spans.open(files, nine + Seconds(200), TimeZone::fixed(0));
    spans.heartbeat(first, nine + Seconds(30));
    spans.close(closed, nine + Seconds(260), EndReason::lock);

    EXPECT_EQ(spans.closeDanglingSpans(), 2);
    EXPECT_EQ(spans.closeDanglingSpans(), 0);
    EXPECT_THAT(queryRows(*db, "SELECT id, ended_at, end_reason FROM focus_spans ORDER BY id"),
                ElementsAre(Row{std::to_string(first), "1709629230000", "crash"},
                            Row{std::to_string(second), "1709629300000", "crash"},
                            Row{std::to_string(closed), "1709629460000", "lock"}));
}

TEST_F(SpanStoreTest, listsSpansByStartThenId)
{
    const auto late = spans.open(files, nine + Seconds(60), TimeZone::fixed(0));
    const auto early = spans.open(files, nine, TimeZone::fixed(0));
    const auto tie = spans.open(browser, nine, TimeZone::fixed(0));

    std::vector<std::int64_t> order;
    for (const FocusSpan& span : spans.all())
        order.push_back(span.id);
    EXPECT_THAT(order, ElementsAre(early, tie, late));
}

TEST_F(SpanStoreTest, readsAnUnknownEndReasonAsNone)
{
    const auto id = spans.open(files, nine, TimeZone::fixed(0));
    execute(*db, "UPDATE focus_spans SET ended_at = started_at, end_reason = 'shutdown'");

    const FocusSpan span = spans.all().at(0);
    EXPECT_EQ(span.id, id);
    EXPECT_EQ(span.endedAt, nine);
    EXPECT_EQ(span.endReason, std::nullopt);
}
