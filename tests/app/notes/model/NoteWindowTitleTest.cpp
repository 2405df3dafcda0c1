#include "tests/app/notes/QStringPrinter.h"
#include "app/notes/NoteWindowTitle.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

struct TitleCase {
    const char* title;
    const char* shown;
};

class WindowTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(WindowTitle, dropsOuterBlanksAndFallsBackWhenNothingIsLeft)
{
    EXPECT_EQ(NoteWindowTitle::of(QString::fromUtf8(GetParam().title), QStringLiteral("Untitled")),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(, WindowTitle,
                         ::testing::Values(TitleCase{"Plan", "Plan"}, TitleCase{"  \tPlan B\t ", "Plan B"},
                                           TitleCase{"Plan  \t  B", "Plan  \t  B"}, TitleCase{"", "Untitled"},
                                           TitleCase{" \t \t", "Untitled"},
                                           TitleCase{"\u00a0Caf\u00e9 ", "\u00a0Caf\u00e9"}));

} // namespace
} // namespace quillmere
