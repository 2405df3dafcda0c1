#include "core/digests/CompleteAndRecord.h"

#include "core/base/ReadFile.h"
#include "core/llm/LLMClient.h"
#include "tests/support/LLMPrinters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RefusingLoopbackPort.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stop_token>

using namespace quillmere;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

LLMRequest summaryRequest()
{
    return LLMRequest(std::string("About me: I write code."), "Summarise the day.", std::nullopt, 4000, false, 0.3, 5s);
}

// The duration is measured, so the record shows it as "<ms>".
std::string withoutMillis(std::string record)
{
    const std::string label = "Duration: ";
    const auto at = record.find(label);
    if (at == std::string::npos)
        return record;
    auto end = at + label.size();
    while (end < record.size() && std::isdigit(static_cast<unsigned char>(record[end])))
        ++end;
    return record.replace(at + label.size(), end - at - label.size(), "<ms>");
}

// A client that answers from a script and keeps the request it was given; a requested stop cancels.
class ScriptedClient final : public LLMCompleting {
public:
    LLMReply complete(const LLMRequest& request, const LLMConfig&, std::stop_token stop) const override
    {
        seen = std::make_unique<LLMRequest>(request);
        if (stop.stop_requested())
            throw LLMCancelled();
        if (request.onResponse)
            request.onResponse(status, body);
        if (error)
            throw *error;
        return reply;
    }

    int status = 200;
    std::string body = R"({"b":"x/y","a":1})";
    LLMReply reply{"fine", 3ms, "m", "stop"};
    std::optional<LLMError> error;
    mutable std::unique_ptr<LLMRequest> seen;
};

int observedCalls = 0;
void countingObserver(int, std::string_view)
{
    ++observedCalls;
}

class CompleteAndRecordTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        setenv("no_proxy", "127.0.0.1", 1);
        observedCalls = 0;
    }

    fs::path runFolder() const { return runLog().directory() / "2025-03-07" / "20250307-090503-1"; }
    SummaryRunLog runLog() const { return SummaryRunLog(sandbox()); }
};

TEST_F(CompleteAndRecordTest, recordsASuccessfulRunBesideItsPrompt)
{
    test::LoopbackHttpServer server;
    const std::string body = R"({"model":"qwen","choices":[{"message":{"content":"A calm day."},"finish_reason":"stop"}]})";
    server.respond(test::LoopbackHttpServer::answer(200, body));

    const LLMReply reply =
        completeAndRecord(summaryRequest(), LLMClient(), LLMConfig(server.baseURL(), "qwen", ""), runLog(), runFolder());

    EXPECT_EQ(reply.text, "A calm day.");
    EXPECT_EQ(readFile(runFolder() / "prompt.txt"), "About me: I write code.\n\n---\n\nSummarise the day.");
    EXPECT_EQ(withoutMillis(readFile(runFolder() / "response.txt")),
              "Result: ok\nHTTP status: 200\nDuration: <ms> ms\n\n"
              "{\n"
              "  \"choices\": [\n"
              "    {\n"
              "      \"finish_reason\": \"stop\",\n"
              "      \"message\": {\n"
              "        \"content\": \"A calm day.\"\n"
              "      }\n"
              "    }\n"
              "  ],\n"
              "  \"model\": \"qwen\"\n"
              "}");
    struct stat info {};
    ASSERT_EQ(::stat((runFolder() / "response.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CompleteAndRecordTest, recordsARefusedConnectionWithoutStatusOrBody)
{
    const test::RefusingLoopbackPort refusing;
    const LLMRequest request(std::nullopt, "Summarise the day.", std::nullopt, 4000, false, 0.3, 5s);

    EXPECT_THROW(
        {
            try {
                completeAndRecord(request, LLMClient(), LLMConfig(refusing.baseURL(), "m", ""), runLog(), runFolder());
            } catch (const LLMError& error) {
                EXPECT_EQ(error, LLMError::transient("Cannot connect to 127.0.0.1"));
                throw;
            }
        },
        LLMError);

    EXPECT_EQ(readFile(runFolder() / "prompt.txt"), "Summarise the day.");
    EXPECT_EQ(withoutMillis(readFile(runFolder() / "response.txt")),
              "Result: error: Cannot connect to 127.0.0.1\nHTTP status: none\nDuration: <ms> ms\n");
}

TEST_F(CompleteAndRecordTest, recordsAnErrorStatusWithTheServersBody)
{
    ScriptedClient client;
    client.status = 400;
    client.body = R"({"error":{"message":"bad field","code":400}})";
    client.error = LLMError::permanent("HTTP 400: bad field");

    EXPECT_THROW(completeAndRecord(summaryRequest(), client, LLMConfig(), runLog(), runFolder()), LLMError);
    EXPECT_EQ(withoutMillis(readFile(runFolder() / "response.txt")),
              "Result: error: HTTP 400: bad field\nHTTP status: 400\nDuration: <ms> ms\n\n"
              "{\n  \"error\": {\n    \"code\": 400,\n    \"message\": \"bad field\"\n  }\n}");
}

TEST_F(CompleteAndRecordTest, recordsABodyThatIsNotJsonAsText)
{
    ScriptedClient client;
    client.status = 502;
    client.body = "<html>Bad Gateway</html>\n";
    client.error = LLMError::transient("HTTP 502: <html>Bad Gateway</html>");

    EXPECT_THROW(completeAndRecord(summaryRequest(), client, LLMConfig(), runLog(), runFolder()), LLMError);
    EXPECT_EQ(withoutMillis(readFile(runFolder() / "response.txt")),
              "Result: error: HTTP 502: <html>Bad Gateway</html>\nHTTP status: 502\nDuration: <ms> ms\n\n"
              "<html>Bad Gateway</html>\n");
}

TEST_F(CompleteAndRecordTest, recordsACancelledRunAndPassesTheCancellationOn)
{
    ScriptedClient client;
    std::stop_source stop;
    stop.request_stop();

    EXPECT_THROW(completeAndRecord(summaryRequest(), client, LLMConfig(), runLog(), runFolder(), stop.get_token()),
                 LLMCancelled);
    EXPECT_THROW(completeAndRecord(summaryRequest(), client, LLMConfig(), std::nullopt, std::nullopt, stop.get_token()),
                 LLMCancelled);

    EXPECT_EQ(readFile(runFolder() / "prompt.txt"), "About me: I write code.\n\n---\n\nSummarise the day.");
    EXPECT_EQ(withoutMillis(readFile(runFolder() / "response.txt")),
              "Result: cancelled\nHTTP status: none\nDuration: <ms> ms\n");
}

TEST_F(CompleteAndRecordTest, writesNothingAndKeepsTheObserverWithoutRunLogOrFolder)
{
    ScriptedClient client;
    LLMRequest request = summaryRequest();
    request.onResponse = countingObserver;

    completeAndRecord(request, client, LLMConfig(), std::nullopt, runFolder());
    EXPECT_NE(client.seen->onResponse.target<void (*)(int, std::string_view)>(), nullptr);
    completeAndRecord(request, client, LLMConfig(), runLog(), std::nullopt);
    EXPECT_NE(client.seen->onResponse.target<void (*)(int, std::string_view)>(), nullptr);

    EXPECT_EQ(observedCalls, 2);
    EXPECT_FALSE(fs::exists(runLog().directory()));
}

TEST_F(CompleteAndRecordTest, stillCallsTheCallersObserverAfterCapturingTheReply)
{
    ScriptedClient client;
    std::vector<std::pair<int, std::string>> seen;
    LLMRequest request = summaryRequest();
    request.onResponse = [&](int status, std::string_view body) { seen.emplace_back(status, body); };

    completeAndRecord(request, client, LLMConfig(), runLog(), runFolder());

    const std::vector<std::pair<int, std::string>> expected = {{200, client.body}};
    EXPECT_EQ(seen, expected);
    EXPECT_NE(readFile(runFolder() / "response.txt").find("\"b\": \"x/y\""), std::string::npos);
}

TEST_F(CompleteAndRecordTest, returnsTheClientsOutcomeWhenNoFileCanBeWritten)
{
    const test::LogCapture log;
    std::ofstream(sandbox() / "summary-runs") << "a file where the folder should be";
    ScriptedClient client;

    EXPECT_EQ(completeAndRecord(summaryRequest(), client, LLMConfig(), runLog(), runFolder()), client.reply);
    client.error = LLMError::contextExceeded("HTTP 400: context size exceeded");
    try {
        completeAndRecord(summaryRequest(), client, LLMConfig(), runLog(), runFolder());
        ADD_FAILURE() << "the client's error was swallowed";
    } catch (const LLMError& error) {
        EXPECT_EQ(error, *client.error);
    }

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_TRUE(line.starts_with("Quillmere: writing summary run log failed: ")) << line;
}

} // namespace
