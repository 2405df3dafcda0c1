#include "core/tracking/ForegroundState.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(ForegroundState, equalsOnlyWhenEveryFieldMatchesCanonically)
{
    const ForegroundState composed{"org.gnome.Terminal", "Terminal", "caf\u00e9", std::nullopt};
    const ForegroundState decomposed{"org.gnome.Terminal", "Terminal", "cafe\u0301", std::nullopt};
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(ForegroundStateHash{}(composed), ForegroundStateHash{}(decomposed));

    ForegroundState withEmptyTitle = composed;
    withEmptyTitle.title = "";
    ForegroundState withoutTitle = composed;
    withoutTitle.title.reset();
    EXPECT_NE(withEmptyTitle, withoutTitle);
    EXPECT_NE(ForegroundStateHash{}(withEmptyTitle), ForegroundStateHash{}(withoutTitle));
}
