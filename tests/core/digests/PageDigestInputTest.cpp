#include "core/digests/PageDigestInput.h"
#include "core/digests/PageDigestState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmere;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const Instant tuesday = instantFromEpochSeconds(1748908800.0); // Tue 3 Jun 2025 00:00 UTC

Instant at(int hours, int minutes)
{
    return tuesday + Seconds(hours * 3600.0 + minutes * 60.0);
}

Clip clipOf(std::string title, std::string url, std::string content)
{
    Clip clip;
    clip.id = 1;
    clip.firstClippedAt = at(9, 14);
    clip.clippedAt = clip.firstClippedAt;
    clip.bundleId = "com.google.Chrome";
    clip.url = std::move(url);
    clip.pageURL = clip.url;
    clip.title = std::move(title);
    clip.content = std::move(content);
    return clip;
}

} // namespace

TEST(PageDigestInput, normalisesTheTitleAndKeepsAddressAndContent)
{
    const PageDigestInput input(clipOf("  Release\n\nnotes\u00a0 v2  ", "https://example.org/a#b", "# Notes\n\n- one"),
                                utc);

    EXPECT_EQ(input.title, "Release notes v2");
    EXPECT_EQ(input.url, "https://example.org/a#b");
    EXPECT_EQ(input.content, "# Notes\n\n- one");
    EXPECT_EQ(PageDigestInput(clipOf(" \t\n", "u", "c"), utc).title, "");
}

TEST(PageDigestInput, tellsWhenAPageWasClippedAgain)
{
    struct Case {
        Instant first;
        Instant again;
        std::string expected;
    };
    const Case cases[] = {
        {at(9, 14), at(9, 14), "Tue 3 Jun 2025 09:14"},
        {at(9, 14), at(11, 2), "Tue 3 Jun 2025 09:14, updated 11:02"},
        {at(0, -10), at(0, 20), "Mon 2 Jun 2025 23:50, updated Tue 3 Jun 00:20"},
    };
    for (const Case& c : cases) {
        Clip clip = clipOf("t", "u", "c");
        clip.firstClippedAt = c.first;
        clip.clippedAt = c.again;
        EXPECT_EQ(PageDigestInput(clip, utc).time, c.expected);
    }
}

TEST(PageDigestInput, theFingerprintFollowsTitleAddressAndContentButNotTheClippingTime)
{
    const Clip clip = clipOf("a", "b", "c");
    const std::string fingerprint = PageDigestInput(clip, utc).fingerprint();
    EXPECT_EQ(fingerprint, "e0dee694aed26d323b0d8b861c343f2554c1aefceef539ae3dae5159f0b5bb28");

    Clip clippedAgain = clip;
    clippedAgain.clippedAt = at(17, 0);
    EXPECT_EQ(PageDigestInput(clippedAgain, utc).fingerprint(), fingerprint);
    EXPECT_EQ(PageDigestInput(clip, TimeZone::fixed(7200)).fingerprint(), fingerprint);

    const std::function<void(Clip&)> changes[] = {
        [](Clip& c) { c.title = "A"; },
        [](Clip& c) { c.url = "b/"; },
        [](Clip& c) { c.content = "c "; },
    };
    for (const auto& change : changes) {
        Clip changed = clip;
        change(changed);
        EXPECT_NE(PageDigestInput(changed, utc).fingerprint(), fingerprint);
    }
}

TEST(PageDigestInput, rendersThePlaceholdersAndAppendsWhatTheTemplateLacks)
{
    const PageDigestInput input(clipOf("Title", "https://example.org", "Body"), utc);

    EXPECT_EQ(input.render("Digest {{title}} ({{url}}, {{time}})."),
              "Digest Title (https://example.org, Tue 3 Jun 2025 09:14).\n\nContent: Body");
}

TEST(PageDigestState, derivesTheStateShownBesideAClip)
{
    const Clip clip = clipOf("a", "b", "c");
    PageDigest current;
    current.fingerprint = PageDigestInput(clip, utc).fingerprint();
    PageDigest old;
    old.fingerprint = "other";
    using Kind = PageDigestState::Kind;
    struct Case {
        std::optional<PageDigest> latest;
        std::optional<DigestActivity> activity;
        PageDigestState expected;
        bool allowsGenerate;
    };
    const Case cases[] = {
        {current, DigestActivity::queued(), {Kind::queued}, false},
        {std::nullopt, DigestActivity::generating(), {Kind::generating}, false},
        {current, DigestActivity::failed("boom"), {Kind::failed, "boom"}, true},
        {std::nullopt, std::nullopt, {Kind::none}, true},
        {current, std::nullopt, {Kind::ready}, true},
        {old, std::nullopt, {Kind::stale}, true},
    };
    for (const Case& c : cases) {
        const auto state = PageDigestState::derive(clip, c.latest, c.activity, utc);
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(state.allowsGenerate(), c.allowsGenerate);
    }
}
