#include "core/notes/ClipMessage.h"
#include "core/notes/ClipNotification.h"
#include "core/notes/ClipReply.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillmere;

namespace {

ClipMessage page(std::optional<double> clippedAt, ClipBrowser browser = ClipBrowser::chrome)
{
    return ClipMessage{"https://a.example/#x", "Title", "# Body", clippedAt, browser};
}

} // namespace

TEST(ClipMessage, decodesTheExtensionsKeysWithClippedAtAsAnyNumberOrAbsent)
{
    const struct {
        const char* json;
        std::optional<ClipMessage> expected;
    } cases[] = {
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","clippedAt":1700000000123,"browser":"chrome"})",
         page(1700000000123.0)},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","clippedAt":1700000000123.5,"browser":"brave"})",
         page(1700000000123.5, ClipBrowser::brave)},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","clippedAt":null,"browser":"chrome"})",
         page(std::nullopt)},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","browser":"chrome","tab":7})",
         page(std::nullopt)},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","clippedAt":"now","browser":"chrome"})",
         std::nullopt},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","clippedAt":true,"browser":"chrome"})",
         std::nullopt},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body"})", std::nullopt},
        {R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","browser":"firefox"})", std::nullopt},
        {R"({"url":"https://a.example/#x","title":3,"markdown":"# Body","browser":"chrome"})", std::nullopt},
        {R"({"url":null,"title":"Title","markdown":"# Body","browser":"chrome"})", std::nullopt},
        {R"([{"url":"https://a.example/"}])", std::nullopt},
        {R"({"url":"https://a.example/","title":"Title")", std::nullopt},
        {"{\"url\":\"https://a.example/\",\"title\":\"\xff\",\"markdown\":\"x\",\"browser\":\"chrome\"}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipMessage::decode(c.json), c.expected) << c.json;
}

TEST(ClipMessage, refusesWhatIsNotJsonAndTakesTheLastOfAKeyGivenTwice)
{
    const std::string body = R"("url":"https://a.example/#x","title":"Title","markdown":"# Body","browser":"chrome")";
    const struct {
        std::string json;
        std::optional<ClipMessage> expected;
    } cases[] = {
        {"{" + body + R"(,"title":"Other"})", ClipMessage{"https://a.example/#x", "Other", "# Body", {}, ClipBrowser::chrome}},
        {"{" + body + R"(,"nested":{"a":[1,{"b":"\u00e9"}]}})", page(std::nullopt)},
        {"{" + body + R"(,"title":{"text":"Title"}})", std::nullopt},
        {"{" + body + R"(,"title":"\udc00"})", std::nullopt},
        {"{" + body + R"(,"title":"\ud800"})", std::nullopt},
        {"{" + body + "}" + std::string(1, '\0') + "junk", std::nullopt},
        {"{" + body + "} {}", std::nullopt},
        {"{" + body + ",}", std::nullopt},
        {"{" + body + R"(,"clippedAt":NaN})", std::nullopt},
        {"\"" + body + "\"", std::nullopt},
        {"{" + body + R"(,"deep":)" + std::string(600, '[') + std::string(600, ']') + "}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipMessage::decode(c.json), c.expected) << c.json;
}

TEST(ClipMessage, refusesABodyThatEndsInsideACharacterOrAValueWithoutReadingPastIt)
{
    const std::string clip = R"({"url":"https://a.example/#x","title":"Title","markdown":"# Body","browser":"chrome"})";
    const std::string cases[] = {
        "{\"Europe:Copenh\xF1",
        "{\"Europe:Copenh\xE2\x82",
        "{\"" + std::string(40, 'a') + "\xF0\x9F\x98",
        clip + "\xF1",
        clip.substr(0, clip.size() - 2) + "\xF1",
        "{;",
        "{\"clippedAt\":1",
        "{\"clippedAt\":1e",
        "[",
    };
    for (const auto& body : cases) {
        // Each body on the heap at its exact size, so a read past it meets no other bytes of ours.
        const auto copy = std::make_unique<std::string>(body);
        copy->shrink_to_fit();
        EXPECT_EQ(ClipMessage::decodeInPlace(*copy), std::nullopt) << testing::PrintToString(body);
    }
}

TEST(ClipMessage, decodesInPlaceWithTextsThatPointIntoTheBody)
{
    std::string body = R"({"url":"https://a.example/","title":"Tab\tStop","markdown":"\"quoted\" \u00e9","browser":"brave"})";
    const auto message = ClipMessage::decodeInPlace(body);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, "Tab\tStop");
    EXPECT_EQ(message->markdown, "\"quoted\" \u00e9");
    for (const std::string_view text : {message->url, message->title, message->markdown}) {
        EXPECT_GE(text.data(), body.data());
        EXPECT_LT(text.data() + text.size(), body.data() + body.size());
        EXPECT_EQ(text.data()[text.size()], '\0');
    }
}

TEST(ClipMessage, encodesWhatItDecodes)
{
    EXPECT_EQ(ClipMessage::decode(page(1700000000123.0).json()), page(1700000000123.0));
    EXPECT_EQ(page(std::nullopt, ClipBrowser::brave).json(),
              R"({"browser":"brave","markdown":"# Body","title":"Title","url":"https://a.example/#x"})");
}

TEST(ClipReply, answersAStoredClipWithOkAloneAndARefusalWithItsCodeAndMessage)
{
    EXPECT_EQ(ClipReply::stored(42, false).json(), R"({"ok":true})");
    EXPECT_EQ(ClipReply::refused(ClipReply::Code::privatePage, "Blocked by a private rule").json(),
              R"({"error":"private","message":"Blocked by a private rule"})");
    EXPECT_EQ(ClipReply::refused(ClipReply::Code::storeFailed, "Say \"when\"\n").json(),
              R"({"error":"store-failed","message":"Say \"when\"\n"})");
}

TEST(ClipReply, namesItsCodesAsTheExtensionReadsThem)
{
    EXPECT_EQ(ClipReply::codeText(ClipReply::Code::hostMissing), "host-missing");
    EXPECT_EQ(ClipReply::codeText(ClipReply::Code::privatePage), "private");
    EXPECT_EQ(ClipReply::codeText(ClipReply::Code::unclippable), "unclippable");
    EXPECT_EQ(ClipReply::codeText(ClipReply::Code::storeFailed), "store-failed");
}

TEST(ClipNotification, isTheApplicationsIdFollowedByClipStored)
{
    EXPECT_EQ(ClipNotification::name("de.orvanto.Quillmere"), "de.orvanto.Quillmere.clip-stored");
}
