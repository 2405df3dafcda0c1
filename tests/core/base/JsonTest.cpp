#include "core/base/Json.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST(Json, writesSortedKeysWithTwoSpaceIndent)
{
    const Json::Value value = {{"b", 1}, {"a", "x"}};
    EXPECT_EQ(Json::pretty(value), "{\n  \"a\": \"x\",\n  \"b\": 1\n}");
}

TEST(Json, escapesSlashesOnlyWhereAsked)
{
    const Json::Value value = {{"url", "data:image/jpeg;base64,a/b"}};
    EXPECT_EQ(Json::compact(value), R"({"url":"data:image/jpeg;base64,a/b"})");
    EXPECT_EQ(Json::compactEscapingSlashes(value), R"({"url":"data:image\/jpeg;base64,a\/b"})");
}

TEST(Json, replacesIllFormedUtf8InsteadOfThrowing)
{
    const Json::Value value = std::string("a\xff");
    EXPECT_EQ(Json::compact(value), "\"a\uFFFD\"");
}

TEST(Json, rejectsTextThatIsNotJson)
{
    EXPECT_FALSE(Json::parse("{oops"));
    EXPECT_EQ(Json::parse("[1]")->at(0), 1);
}
