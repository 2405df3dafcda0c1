#include "core/notes/ClipMessage.h"
#include "core/notes/ClipNotification.h"
#include "core/notes/ClipReply.h"

#include <gtest/gtest.h>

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
