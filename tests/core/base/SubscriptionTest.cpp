#include "core/base/Subscription.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quillmere;

TEST(Subscription, endsTheRegistrationOnceWhenDestroyed)
{
    int ended = 0;
    {
        Subscription subscription([&] { ++ended; });
        EXPECT_TRUE(subscription.isActive());
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1);
}

TEST(Subscription, aCancelledOneEndsNothingMore)
{
    int ended = 0;
    Subscription subscription([&] { ++ended; });
    subscription.cancel();
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
    EXPECT_EQ(ended, 1);
}

TEST(Subscription, movingHandsTheRegistrationOverAndAssigningEndsTheOldOne)
{
    int firstEnded = 0;
    int secondEnded = 0;
    Subscription first([&] { ++firstEnded; });
    Subscription moved(std::move(first));
    EXPECT_EQ(firstEnded, 0);
    moved = Subscription([&] { ++secondEnded; });
    EXPECT_EQ(firstEnded, 1);
    EXPECT_EQ(secondEnded, 0);
}
