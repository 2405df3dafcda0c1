#include "core/notes/Clip.h"
#include "core/notes/ClipBrowser.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

Clip clip(std::string bundleId, std::string url, std::string title = "Rates")
{
    Clip clip;
    clip.bundleId = std::move(bundleId);
    clip.url = std::move(url);
    clip.title = std::move(title);
    return clip;
}

PrivateRules domainRule(std::string domain)
{
    return PrivateRules({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::move(domain), std::nullopt)});
}

} // namespace

TEST(Clip, isTheWindowOfItsBrowserForThePrivateRules)
{
    EXPECT_EQ(clip("com.google.Chrome", "https://bank.example/rates").state(),
              (ForegroundState{"com.google.Chrome", "Google Chrome", "Rates", "https://bank.example/rates"}));
    EXPECT_EQ(clip("com.brave.Browser", "https://a.test/").state().appName, "Brave");
    EXPECT_EQ(clip("org.example.Other", "https://a.test/").state().appName, "org.example.Other");
}

TEST(Clip, isPrivateWhenARuleMatchesItsPage)
{
    EXPECT_TRUE(clip("com.google.Chrome", "https://www.bank.example/rates").isPrivate(domainRule("bank.example")));
    EXPECT_FALSE(clip("com.google.Chrome", "https://notbank.example/").isPrivate(domainRule("bank.example")));
    EXPECT_FALSE(clip("com.google.Chrome", "https://bank.example/").isPrivate(PrivateRules()));
}

TEST(Clip, namesItsDomainByTheLowerCasedHostOrElseItsAddress)
{
    EXPECT_EQ(clip("com.google.Chrome", "https://Docs.Example.ORG/a?b#c").domain(), "docs.example.org");
    EXPECT_EQ(clip("com.google.Chrome", "not a url").domain(), "not a url");
}

TEST(ClipBrowser, knowsChromeAndBraveByTextAndBundleIdExactly)
{
    EXPECT_EQ(clipBrowserFromText("brave"), ClipBrowser::brave);
    EXPECT_EQ(clipBrowserFromText("Chrome"), std::nullopt);
    EXPECT_EQ(clipBrowserFromBundleId("com.google.Chrome"), ClipBrowser::chrome);
    EXPECT_EQ(clipBrowserFromBundleId("com.google.chrome"), std::nullopt);
    EXPECT_EQ(clipBrowserBundleId(ClipBrowser::brave), "com.brave.Browser");
}
