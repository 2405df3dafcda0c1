#include "core/tracking/Browser.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(Browser, listsSafariChromeAndBraveInThatOrder)
{
    std::vector<std::string_view> names;
    for (Browser browser : Browsers::all)
        names.push_back(Browsers::displayName(browser));
    EXPECT_EQ(names, (std::vector<std::string_view>{"Safari", "Google Chrome", "Brave Browser"}));
}

TEST(Browser, isFoundByItsBundleIdAndByNothingElse)
{
    for (Browser browser : Browsers::all)
        EXPECT_EQ(Browsers::fromBundleId(Browsers::bundleId(browser)), browser);
    EXPECT_EQ(Browsers::fromBundleId("com.google.chrome"), std::nullopt);
    EXPECT_EQ(Browsers::fromBundleId("chromium"), std::nullopt);
}
