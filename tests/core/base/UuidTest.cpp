#include "core/base/Uuid.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace quillmere;

TEST(Uuid, readsEitherCaseAndWritesUpperCase)
{
    const auto uuid = Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(uuid.has_value());
    EXPECT_EQ(uuid->text(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(Uuid::parse(uuid->text()), uuid);
    EXPECT_EQ(Uuid().text(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, rejectsAnythingButTheThirtySixCharacterForm)
{
    for (const char* text : {"", "0F8FAD5B-D9CB-469F-A165-70867728950", "0F8FAD5B-D9CB-469F-A165-70867728950EE",
                             "0F8FAD5BD-9CB-469F-A165-70867728950E", "0F8FAD5B-D9CB-469F-A165-70867728950G",
                             "{F8FAD5B-D9CB-469F-A165-70867728950}", "0F8FAD5B D9CB 469F A165 70867728950E"})
        EXPECT_EQ(Uuid::parse(text), std::nullopt) << text;
}

TEST(Uuid, randomIdentifiersAreVersionFourAndDistinct)
{
    std::unordered_set<Uuid, UuidHash> seen;
    for (int i = 0; i < 100; ++i) {
        const Uuid uuid = Uuid::random();
        const std::string text = uuid.text();
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_TRUE(seen.insert(uuid).second);
    }
}
