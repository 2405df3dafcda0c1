#include "core/voice/LiveTranscript.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillmere {
namespace {

struct JoinCase {
    const char* name;
    std::string settled;
    std::string piece;
    std::string joined;

    friend void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }
};

class LiveTranscriptJoin : public testing::TestWithParam<JoinCase> {};

TEST_P(LiveTranscriptJoin, addsThePieceTrimmedOfUnicodeWhiteSpaceWithOneSpaceBetween)
{
    EXPECT_EQ(LiveTranscript::join(GetParam().settled, GetParam().piece), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, LiveTranscriptJoin,
    testing::Values(JoinCase{"asciiSpaces", "eins", " zwei\n", "eins zwei"},
                    JoinCase{"noBreakSpaces", "eins", "\u00a0zwei\u00a0", "eins zwei"},
                    JoinCase{"lineAndParagraphSeparators", "eins", "\u2028zwei\u2029", "eins zwei"},
                    JoinCase{"nextLine", "eins", "\u0085zwei\u0085", "eins zwei"},
                    JoinCase{"ideographicSpace", "", "\u3000二\u3000", "二"},
                    JoinCase{"onlyUnicodeWhiteSpace", "eins", "\u00a0\u2028\u3000\u202f", "eins"},
                    JoinCase{"innerSpaceKept", "", "zwei\u00a0drei", "zwei\u00a0drei"}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillmere
