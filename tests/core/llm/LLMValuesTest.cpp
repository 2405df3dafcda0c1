#include "core/llm/LLMConfig.h"
#include "core/llm/LLMError.h"
#include "core/llm/LLMReply.h"
#include "core/llm/LLMRequest.h"
#include "core/settings/Settings.h"

#include "tests/support/LLMPrinters.h"

#include <gtest/gtest.h>

using namespace quillmere;
using namespace std::chrono_literals;

TEST(LLMConfig, countsOnlySpacesAndTabsAsBlank)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {" \t\u00a0\u3000", false},
        {"\n", true},
        {"  http://127.0.0.1:8080/v1 ", true},
    };
    for (const auto& [baseURL, configured] : cases)
        EXPECT_EQ(LLMConfig(baseURL, "", "").isConfigured(), configured) << baseURL;
    EXPECT_EQ(LLMConfig("\t http://h/v1\u2003", "", "").trimmedBaseURL(), "http://h/v1");
}

TEST(LLMConfig, takesTheServerModelAndKeyOfTheSettingsUntrimmed)
{
    Settings settings;
    settings.llmBaseURL = " http://127.0.0.1:8080/v1\t";
    settings.llmModel = " qwen ";
    settings.llmAPIKey = "key ";
    EXPECT_EQ(LLMConfig(settings), LLMConfig(" http://127.0.0.1:8080/v1\t", " qwen ", "key "));
}

TEST(LLMRequest, recordsTheSystemTextOnlyWhenThereIsOne)
{
    LLMRequest request(std::nullopt, "P", std::nullopt, 10, false, 0.2, 1s);
    EXPECT_EQ(request.recordedPrompt(), "P");
    request.system = "";
    EXPECT_EQ(request.recordedPrompt(), "P");
    request.system = "S";
    EXPECT_EQ(request.recordedPrompt(), "S\n\n---\n\nP");
    EXPECT_EQ(LLMRequest::recordedPrompt(std::string("S"), "P"), "S\n\n---\n\nP");
}

TEST(LLMReply, truncatesItsDurationToWholeMilliseconds)
{
    EXPECT_EQ(LLMReply("x", 1999900us, std::nullopt, std::nullopt).durationMs(), 1999);
    EXPECT_EQ(LLMReply("x", 400us, std::nullopt, std::nullopt).durationMs(), 0);
}

TEST(LLMReply, isTruncatedOnlyByTheExactFinishReasonLength)
{
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"stop", false}, {"LENGTH", false}, {"length", true}};
    for (const auto& [reason, truncated] : cases)
        EXPECT_EQ(LLMReply("x", 0s, std::nullopt, reason).isTruncated(), truncated) << reason.value_or("none");
}

TEST(LLMError, isUnreachableOnlyWhenTransientAndNamingConnectionOrTimeOut)
{
    const std::pair<LLMError, bool> cases[] = {
        {LLMError::transient("Cannot connect to llm.local"), true},
        {LLMError::transient("Request to llm.local timed out after 180 s"), true},
        {LLMError::permanent("Request to llm.local timed out after 180 s"), false},
        {LLMError::transient("HTTP 503: no details"), false},
        {LLMError::transient("HTTP 503: upstream timed out after 30 s"), true},
        {LLMError::contextExceeded("Cannot connect to llm.local"), false},
    };
    for (const auto& [error, unreachable] : cases)
        EXPECT_EQ(error.isUnreachable(), unreachable) << ::testing::PrintToString(error);
}

TEST(LLMError, comparesByKindAndMessageAndDescribesItselfByTheMessage)
{
    EXPECT_EQ(LLMError::transient("x"), LLMError::transient("x"));
    EXPECT_NE(LLMError::transient("x"), LLMError::permanent("x"));
    EXPECT_STREQ(LLMError::contextExceeded("HTTP 400: too long").what(), "HTTP 400: too long");
    EXPECT_TRUE(LLMError::transient("x").isTransient());
    EXPECT_FALSE(LLMError::contextExceeded("x").isTransient());
}
