#include "core/notes/ClipIntake.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;

namespace {

const TimeZone berlin = TimeZone::named("Europe/Berlin").value();

// Local time in Berlin on 10 March 2025 (UTC+1).
Instant at(int hour, int minute)
{
    return DayRange({2025, 3, 10}, 0, berlin).start() + Seconds(hour * 3600 + minute * 60);
}

double millis(Instant instant)
{
    return static_cast<double>(epochMillis(instant));
}

ClipMessage message(std::string url = "https://a.example/page", std::string markdown = "# Page",
                    ClipBrowser browser = ClipBrowser::chrome, std::string title = "A page")
{
    return ClipMessage{std::move(url), std::move(title), std::move(markdown), std::nullopt, browser};
}

PrivateRule rule(std::optional<std::string> bundleId, std::optional<std::string> appName,
                 std::optional<std::string> domain, std::optional<std::string> title = std::nullopt)
{
    return PrivateRule(Uuid::random(), std::move(bundleId), std::move(appName), std::move(domain), std::move(title));
}

const ClipReply privateRefusal = ClipReply::refused(ClipReply::Code::privatePage, "Blocked by a private rule");
const ClipReply unclippable = ClipReply::refused(ClipReply::Code::unclippable, "This page cannot be clipped");

class ClipIntakeTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    TestClock clock{at(12, 0)};

    ClipIntake intake(std::vector<PrivateRule> rules = {})
    {
        return ClipIntake(db, PrivateRules(std::move(rules)), 240, berlin, clock);
    }

    std::int64_t rowCount() { return queryInt(*db, "SELECT count(*) FROM web_clips"); }

    std::optional<Clip> stored(const ClipReply& reply)
    {
        return ClipStore(db).clip(reply.clipId(), PrivateRules::none);
    }
};

} // namespace

TEST(ClipIntakeAddress, takesHttpPagesWithAHostOutsideTheWebStore)
{
    const struct {
        const char* url;
        bool clippable;
    } cases[] = {
        {"https://a.example/", true},
        {"HTTPS://A.Example/x", true},
        {"http://a.example", true},
        {"https://chrome.google.com/Webstore/detail/x", true},
        {"https://chrome.google.com/extensions", true},
        {"https://chrome.google.com", true},
        {"https://shop.chromewebstore.google.com/", true},
        {"https://chromewebstore.google.com/detail/x", false},
        {"https://ChromeWebStore.Google.COM/", false},
        {"https://chrome.google.com/webstore/detail/x", false},
        {"https://chrome.google.com/webstore", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"chrome://settings", false},
        {"ftp://a.example/", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://:443/path", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipIntake::isClippable(c.url), c.clippable) << c.url;
}

TEST_F(ClipIntakeTest, refusesUnclippablePagesBeforeAskingThePrivateRules)
{
    const auto everything = intake({rule("com.google.Chrome", std::nullopt, std::nullopt)});
    EXPECT_EQ(everything.handle(message("https://a.example/", " \t\n\u2003")), unclippable);
    EXPECT_EQ(everything.handle(message("https://a.example/", "")), unclippable);
    EXPECT_EQ(everything.handle(message("chrome://settings")), unclippable);
    EXPECT_EQ(everything.handle(message("https://a.example/")), privateRefusal);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ClipIntakeTest, refusesAClipThatAPrivateRuleMatches)
{
    const struct {
        PrivateRule rule;
        ClipMessage clip;
        bool refused;
    } cases[] = {
        {rule(std::nullopt, "Google Chrome", std::nullopt), message(), false},
        {rule("com.brave.Browser", std::nullopt, std::nullopt), message("https://a.example/", "x", ClipBrowser::brave), true},
        {rule("com.brave.Browser", std::nullopt, std::nullopt), message("https://a.example/", "x"), false},
        {rule(std::nullopt, std::nullopt, "bank.example"), message("https://WWW.Bank.Example/login"), true},
        {rule(std::nullopt, std::nullopt, "bank.example"), message("https://notbank.example/"), false},
        {rule(std::nullopt, std::nullopt, std::nullopt, "secret"), message("https://a.example/", "x", ClipBrowser::chrome, "My SECRET plan"), true},
        {rule(std::nullopt, std::nullopt, std::nullopt, "secret"), message("https://a.example/", "x", ClipBrowser::chrome, "   "), false},
    };
    for (const auto& c : cases) {
        const ClipReply reply = intake({c.rule}).handle(c.clip);
        EXPECT_EQ(reply == privateRefusal, c.refused) << c.clip.url << " " << c.clip.title << " " << reply.json();
    }
}

TEST_F(ClipIntakeTest, takesTheClipTimeOnlyWhenItIsLessThanFiveMinutesFromNow)
{
    const Instant now = clock.now();
    const struct {
        std::optional<double> clippedAt;
        Instant expected;
    } cases[] = {
        {millis(now) - 299'999, now - Seconds(299.999)},
        {millis(now) + 299'999, now + Seconds(299.999)},
        {millis(now) - 300'000, now},
        {millis(now) + 300'000, now},
        {0, now},
        {std::nullopt, now},
    };
    int page = 0;
    for (const auto& c : cases) {
        ClipMessage clip = message("https://a.example/" + std::to_string(page++));
        clip.clippedAt = c.clippedAt;
        const auto row = stored(intake().handle(clip));
        ASSERT_TRUE(row);
        EXPECT_EQ(epochMillis(row->firstClippedAt), epochMillis(c.expected)) << page;
    }
}

TEST_F(ClipIntakeTest, putsAClipBeforeTheDayStartIntoThePreviousDay)
{
    for (const Instant when : {at(3, 59), at(4, 0)}) {
        clock.set(when);
        intake().handle(message());
    }
    EXPECT_EQ(ClipStore(db).clips(DayRange({2025, 3, 9}, 240, berlin), PrivateRules::none).size(), 1u);
    EXPECT_EQ(ClipStore(db).clips(DayRange({2025, 3, 10}, 240, berlin), PrivateRules::none).size(), 1u);
}

TEST_F(ClipIntakeTest, storesTheTrimmedTitleOrElseTheAddressAndTheContentAsReceived)
{
    const auto titled = stored(intake().handle(message("https://a.example/1", "  # Page\n", ClipBrowser::brave, "\n Rates \t")));
    const auto untitled = stored(intake().handle(message("https://a.example/2", "x", ClipBrowser::chrome, "  ")));

    ASSERT_TRUE(titled && untitled);
    EXPECT_EQ(titled->title, "Rates");
    EXPECT_EQ(titled->content, "  # Page\n");
    EXPECT_EQ(titled->bundleId, "com.brave.Browser");
    EXPECT_EQ(titled->tzOffset, 3600);
    EXPECT_EQ(untitled->title, "https://a.example/2");
}

TEST_F(ClipIntakeTest, storesTwoAddressesOfOnePageOnADayAsOneRow)
{
    const ClipReply first = intake().handle(message("https://a.example/page#one"));
    clock.advance(60);
    const ClipReply second = intake().handle(message("https://a.example/page#two"));

    EXPECT_EQ(first, ClipReply::stored(first.clipId(), true));
    EXPECT_EQ(second, ClipReply::stored(first.clipId(), false));
    EXPECT_EQ(stored(second)->url, "https://a.example/page#two");
    EXPECT_EQ(second.json(), R"({"ok":true})");
}

TEST_F(ClipIntakeTest, answersAFailedWriteWithItsErrorAndStoresNothing)
{
    refuseWrites(*db, "web_clips", "INSERT");
    EXPECT_EQ(intake().handle(message()),
              ClipReply::refused(ClipReply::Code::storeFailed, "Storing the clip failed: " + refusedWrite));
    allowWrites(*db, "web_clips", "INSERT");
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE kind = 'page'"), 0);
}

TEST_F(ClipIntakeTest, refusesBytesThatAreNoClipMessageWithoutWriting)
{
    EXPECT_EQ(intake().handle(std::string_view(R"({"url":"https://a.example/","title":"t","markdown":"m"})")),
              ClipReply::refused(ClipReply::Code::storeFailed, "Quillmere could not read the clip"));
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(intake().handle(std::string_view(message().json())).isStored());
}

TEST_F(ClipIntakeTest, takesThePrivateRulesFromTheSettings)
{
    Settings settings;
    settings.privateRules = {rule(std::nullopt, std::nullopt, "a.example")};
    EXPECT_EQ(ClipIntake(db, settings, berlin).handle(message()), privateRefusal);
}
