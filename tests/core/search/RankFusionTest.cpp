#include "core/search/RankFusion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(RankFusion, ordersByTheSumOfReciprocalRanks)
{
    // 3: 1/63 + 1/61 against 2: 1/62 + 1/62.
    EXPECT_THAT(RankFusion::fuse({{1, 2, 3}, {3, 2}}, 60), ElementsAre(3, 2, 1));
}

TEST(RankFusion, breaksEqualScoresByFirstAppearance)
{
    EXPECT_THAT(RankFusion::fuse({{1, 2}, {2, 1}}, 60), ElementsAre(1, 2));
    EXPECT_THAT(RankFusion::fuse({{5}, {7}, {9}}, 60), ElementsAre(5, 7, 9));
}

TEST(RankFusion, returnsOneListUnchangedAndNoListAsNothing)
{
    EXPECT_THAT(RankFusion::fuse({{4, 4, 1}}, 60), ElementsAre(4, 4, 1));
    EXPECT_THAT(RankFusion::fuse({}, 60), IsEmpty());
}
