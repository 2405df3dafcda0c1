#include "core/llm/ChatWire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace quillmere;

namespace {

TEST(ChatWire, removesEveryClosedReasoningBlockAndTrims)
{
    const struct {
        const char* what;
        std::string content;
        std::string stripped;
    } cases[] = {
        {"no reasoning", "  A red circle.\n", "A red circle."},
        {"a closed block before the answer", "<think>Red?\nBlue.</think>\n\n  A red circle.  ", "A red circle."},
        {"two blocks, text between them kept", "<think>a</think>one <think>b</think>two", "one two"},
        {"an empty block", "<think></think>answer", "answer"},
        {"a block ends at its first closing tag", "<think>a<think>b</think>c</think>d", "c</think>d"},
        {"a closing tag without an opening one stays", "x</think>y", "x</think>y"},
        {"tags in other cases are no reasoning", "<THINK>a</THINK>b", "<THINK>a</THINK>b"},
        {"a block that never closed", "<think>still thinking", ""},
        {"a block that never closed, after blanks", " \n\t<think>still thinking", ""},
        {"an unclosed block after the answer stays", "answer <think>more", "answer <think>more"},
        {"an unclosed block after a closed one", "<think>a</think>\n<think>b", ""},
        {"an opening tag inside an unclosed block", "<think>a<think>b", ""},
        {"text after a closed block that opens another", "<think>a</think>x<think>b", "x<think>b"},
        {"a tag made by a removal is not removed again", "<thi<think>x</think>nk>y</think>z", ""},
        {"only blanks around a block", " <think>a</think> ", ""},
        {"multi-byte text around blocks", "\u00e9<think>\u4e2d</think>\u00fc", "\u00e9\u00fc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChatWire::stripThinking(c.content), c.stripped);
    }
}

TEST(ChatWire, stripsTensOfThousandsOfUnclosedReasoningTagsQuickly)
{
    std::string tags;
    for (int i = 0; i < 64000; ++i)
        tags += "<think>";
    const struct {
        const char* what;
        std::string content;
        std::string stripped;
    } cases[] = {
        {"tags alone", tags, ""},
        {"tags after an answer", "answer " + tags, "answer " + tags},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const std::string stripped = ChatWire::stripThinking(c.content);
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(stripped, c.stripped);
        // One pass over the reply; a generous bound for a busy machine under the sanitizers.
        EXPECT_LT(elapsed, std::chrono::seconds(2));
    }
}

} // namespace
