#include "core/llm/LLMClient.h"

#include "tests/support/LLMPrinters.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/RefusingLoopbackPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <limits>
#include <stop_token>
#include <variant>

using namespace quillmere;
using quillmere::test::LoopbackHttpServer;
using namespace std::chrono_literals;

namespace {

constexpr const char* secretKey = "sk-never-in-an-error";

LLMRequest plainRequest(Seconds timeout = Seconds(5))
{
    return LLMRequest(std::nullopt, "Describe it.", std::nullopt, 400, false, 0.2, timeout);
}

std::string chatReply(const std::string& choice)
{
    return R"({"model":"qwen","choices":[)" + choice + "]}";
}

// The outcome of one call, comparable in one expectation.
using Outcome = std::variant<LLMReply, LLMError, LLMCancelled>;

Outcome call(const LLMRequest& request, const LLMConfig& config, std::stop_token stop = {},
             const LLMClient& client = LLMClient())
{
    try {
        return client.complete(request, config, std::move(stop));
    } catch (const LLMError& error) {
        return error;
    } catch (const LLMCancelled& cancelled) {
        return cancelled;
    }
}

// A valid reply whose body is exactly `size` bytes, padded with spaces.
std::string replyOfSize(std::size_t size)
{
    std::string body = R"({"choices":[{"message":{"content":"ok"}}]})";
    body.resize(size, ' ');
    return body;
}

class LLMClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy from the environment must not stand between the client and the loopback server.
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("NO_PROXY", "127.0.0.1", 1);
    }

    LLMConfig config(const std::string& apiKey = secretKey) const
    {
        return LLMConfig(server.baseURL() + "/v1", "qwen/vl", apiKey);
    }

    LoopbackHttpServer server;
};

struct ServerCase {
    const char* name;
    LoopbackHttpServer::Behaviour behaviour;
    Outcome expected;
    Seconds timeout = Seconds(5);
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string htmlPageCutInsideACharacter()
{
    // "é" takes bytes 499 and 500, so the first 500 bytes end in half a character.
    std::string page = "\n  <html>" + std::string(499 - 9, 'x') + "\u00e9";
    page += std::string(2000 - page.size(), 'y');
    return page;
}

std::vector<ServerCase> serverCases()
{
    using S = LoopbackHttpServer;
    const std::string context = R"({"error":{"message":"the request exceeds the available context size, try increasing it"}})";
    const std::string html = htmlPageCutInsideACharacter();
    return {
        {"answerWithoutItsReasoning",
         S::answer(200, chatReply(R"({"message":{"content":"<think>Red?\nBlue.</think>\n\n  A red circle.  "},"finish_reason":"stop"})")),
         LLMReply("A red circle.", {}, "qwen", "stop")},
        {"answerOfTheFirstChoiceOnly",
         S::answer(200, R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})"),
         LLMReply("first", {}, std::nullopt, std::nullopt)},
        {"serverErrorWithItsMessageIsTransient", S::answer(500, R"({"error":{"message":"model crashed"}})"),
         LLMError::transient("HTTP 500: model crashed")},
        {"unavailableWithoutBodyHasNoDetails", S::answer(503, ""), LLMError::transient("HTTP 503: no details")},
        {"rateLimitIsTransient", S::answer(429, "slow down\n"), LLMError::transient("HTTP 429: slow down")},
        {"requestTimeoutStatusIsTransient", S::answer(408, ""), LLMError::transient("HTTP 408: no details")},
        {"contextWordingWithStatus400ExceedsTheContext", S::answer(400, context),
         LLMError::contextExceeded("HTTP 400: the request exceeds the available context size, try increasing it")},
        {"contextWordingWithStatus422IsPermanent", S::answer(422, context),
         LLMError::permanent("HTTP 422: the request exceeds the available context size, try increasing it")},
        {"badRequestWithoutContextWordingIsPermanent", S::answer(400, R"({"error":{"message":"bad field"}})"),
         LLMError::permanent("HTTP 400: bad field")},
        {"contextWordingOutsideAnErrorObjectCounts", S::answer(400, "Context Length exceeded"),
         LLMError::contextExceeded("HTTP 400: Context Length exceeded")},
        {"htmlPageShowsItsFirst500BytesTrimmed", S::answer(404, html),
         LLMError::permanent("HTTP 404: <html>" + std::string(490, 'x') + "\uFFFD")},
        {"redirectIsNotFollowed", S::answer(302, "", {{"Location", "/elsewhere"}}),
         LLMError::permanent("HTTP 302: no details")},
        {"emptyObjectHasNoContent", S::answer(200, "{}"), LLMError::permanent("Response without content")},
        {"emptyChoicesHaveNoContent", S::answer(200, R"({"choices":[]})"), LLMError::permanent("Response without content")},
        {"replyThatIsNotJsonHasNoContent", S::answer(200, "hello"), LLMError::permanent("Response without content")},
        {"contentAsListOfPartsIsUnreadable",
         S::answer(200, chatReply(R"({"message":{"content":[{"type":"text","text":"x"}]}})")),
         LLMError::permanent("Response without content")},
        {"nullContentNamesAnUnusualFinishReason",
         S::answer(200, chatReply(R"({"message":{"content":null},"finish_reason":"content_filter"})")),
         LLMError::permanent("Response without content (finish reason: content_filter)")},
        {"unclosedReasoningAtTheTokenLimitIsEmpty",
         S::answer(200, chatReply(R"({"message":{"content":"<think>still thinking"},"finish_reason":"length"})")),
         LLMError::permanent(
             "Empty response: the reply reached the token limit (400) before an answer, probably while thinking")},
        {"blankContentIsEmpty", S::answer(200, chatReply(R"({"message":{"content":" \n "},"finish_reason":"stop"})")),
         LLMError::permanent("Empty response")},
        {"connectionClosedWithoutReplyCannotConnect", S::closeWithoutReply(),
         LLMError::transient("Cannot connect to 127.0.0.1")},
        {"peerThatDoesNotSpeakHttpGivesNoHttpResponse", S::raw("SSH-2.0-OpenSSH_9.2\r\n"),
         LLMError::transient("No HTTP response")},
        {"stalledServerTimesOutWithWholeSeconds", S::stall(),
         LLMError::transient("Request to 127.0.0.1 timed out after 0 s"), Seconds(0.05)},
    };
}

class LLMClientServerCase : public LLMClientTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(LLMClientServerCase, mapsTheServersAnswer)
{
    const ServerCase& c = GetParam();
    server.respond(c.behaviour);
    Outcome outcome = call(plainRequest(c.timeout), config());

    // The duration is measured; everything else of a reply is the server's.
    if (auto* reply = std::get_if<LLMReply>(&outcome)) {
        EXPECT_GT(reply->duration.count(), 0);
        reply->duration = {};
    }
    EXPECT_EQ(outcome, c.expected);
    if (const auto* error = std::get_if<LLMError>(&outcome)) {
        EXPECT_EQ(std::string(error->what()).find(secretKey), std::string::npos);
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, LLMClientServerCase, ::testing::ValuesIn(serverCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LLMClientTest, writesTheRequestBodyAndHeadersExactly)
{
    LLMRequest request("Be brief/precise.", "What is a/b?", std::string("\xff\xef\xfe\xfb\xf0"), 400, false, 0.2,
                       Seconds(5));
    call(request, config());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/v1/chat/completions");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), std::string("Bearer ") + secretKey);
    EXPECT_EQ(sent.body,
              R"({"model":"qwen\/vl","temperature":0.2,"messages":[)"
              R"({"role":"system","content":[{"type":"text","text":"Be brief\/precise."}]},)"
              R"({"role":"user","content":[{"type":"text","text":"What is a\/b?"},)"
              R"({"type":"image_url","image_url":{"url":"data:image\/jpeg;base64,\/+\/++\/A="}}]}],)"
              R"("max_tokens":400,"chat_template_kwargs":{"enable_thinking":false},"reasoning_effort":"none"})");
}

TEST_F(LLMClientTest, sendsNoSystemMessageNoEffortAndNoKeyWhenThereAreNone)
{
    LLMRequest request(std::string(), "hi", std::nullopt, 50, true, 0.7, Seconds(5));
    call(request, config(""));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].header("Authorization"));
    EXPECT_EQ(requests[0].body,
              R"({"model":"qwen\/vl","temperature":0.7,"messages":[{"role":"user","content":[{"type":"text","text":"hi"}]}],)"
              R"("max_tokens":50,"chat_template_kwargs":{"enable_thinking":true}})");
}

TEST_F(LLMClientTest, sendsNoBodyWhenTheTemperatureIsNoNumber)
{
    LLMRequest request = plainRequest();
    request.temperature = std::numeric_limits<double>::quiet_NaN();
    call(request, config());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "");
}

TEST_F(LLMClientTest, normalisesSpacesAndTrailingSlashesOfTheBaseURL)
{
    const LLMConfig padded(" \t" + server.baseURL() + "/v1///\u00a0", "m", "");
    call(plainRequest(), padded);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/v1/chat/completions");
    EXPECT_EQ(LLMClient::endpointURL(padded), server.baseURL() + "/v1/chat/completions");
}

TEST_F(LLMClientTest, showsEveryHttpReplyToTheObserverBeforeJudgingIt)
{
    std::vector<std::pair<int, std::string>> seen;
    LLMRequest request = plainRequest();
    request.onResponse = [&](int status, std::string_view body) { seen.emplace_back(status, body); };

    server.respond(LoopbackHttpServer::answer(500, "down"));
    call(request, config());
    server.respond(LoopbackHttpServer::answer(200, chatReply(R"({"message":{"content":"ok"}})")));
    call(request, config());

    const std::vector<std::pair<int, std::string>> expected = {
        {500, "down"}, {200, chatReply(R"({"message":{"content":"ok"}})")}};
    EXPECT_EQ(seen, expected);
}

TEST(LLMClient, cannotConnectToARefusingPortAndTellsNoObserver)
{
    const test::RefusingLoopbackPort refusing;
    LLMRequest request = plainRequest();
    bool observed = false;
    request.onResponse = [&](int, std::string_view) { observed = true; };

    const Outcome outcome = call(request, LLMConfig(refusing.baseURL(), "m", secretKey));

    EXPECT_EQ(outcome, Outcome(LLMError::transient("Cannot connect to 127.0.0.1")));
    EXPECT_TRUE(std::get<LLMError>(outcome).isUnreachable());
    EXPECT_FALSE(observed);
}

struct BaseURLCase {
    const char* baseURL;
    const char* message;
};

TEST(LLMClient, refusesUnusableBaseURLsWithoutSendingAnything)
{
    const BaseURLCase cases[] = {
        {"", "No LLM base URL configured"},
        {" \t\u3000", "No LLM base URL configured"},
        {" localhost:8080/v1 ", "Invalid base URL:  localhost:8080/v1 "},
        {"\n", "Invalid base URL: \n"},
        {"http:/127.0.0.1:8080", "Invalid base URL: http:/127.0.0.1:8080"},
        {"file:///srv/model", "Invalid base URL: file:///srv/model"},
        {"/v1", "Invalid base URL: /v1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseURL);
        EXPECT_EQ(call(plainRequest(), LLMConfig(c.baseURL, "m", "")), Outcome(LLMError::permanent(c.message)));
    }
}

TEST_F(LLMClientTest, speaksOnlyHttpAndHttps)
{
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port());
    const Outcome outcome = call(plainRequest(), LLMConfig(ftp, "m", secretKey));

    const auto* error = std::get_if<LLMError>(&outcome);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), LLMError::Kind::permanent);
    EXPECT_TRUE(error->message().starts_with("Invalid URL: ")) << error->message();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LLMClientTest, endsAHeldCallPromptlyAsCancelledOnceItsStopIsRequested)
{
    server.respond(LoopbackHttpServer::stall());
    std::stop_source stop;
    auto outcome = std::async(std::launch::async,
                              [&] { return call(plainRequest(LLMClient::timeout), config(), stop.get_token()); });
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));

    const auto requested = std::chrono::steady_clock::now();
    stop.request_stop();
    ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
    const auto elapsed = std::chrono::steady_clock::now() - requested;

    EXPECT_EQ(outcome.get(), Outcome(LLMCancelled()));
    // A stop wakes the transfer at once; the bound leaves room for a busy machine under the sanitizers.
    EXPECT_LT(elapsed, 500ms);
}

TEST_F(LLMClientTest, sendsNothingWhenItsStopWasRequestedBeforeTheCall)
{
    std::stop_source stop;
    stop.request_stop();

    EXPECT_EQ(call(plainRequest(), config(), stop.get_token()), Outcome(LLMCancelled()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LLMClientTest, failsAsTransientOnceTheReplyBodyPassesTheLimit)
{
    constexpr std::size_t limit = 64 * 1024;
    const LLMClient client(limit);
    const auto tooLarge = Outcome(LLMError::transient("Response larger than 65536 bytes"));
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    const struct {
        const char* what;
        LoopbackHttpServer::Behaviour behaviour;
        Outcome expected;
    } cases[] = {
        {"a body of exactly the limit", LoopbackHttpServer::answer(200, replyOfSize(limit)),
         LLMReply("ok", {}, std::nullopt, std::nullopt)},
        {"a body one byte over the limit", LoopbackHttpServer::answer(200, replyOfSize(limit + 1)), tooLarge},
        {"an error body over the limit", LoopbackHttpServer::answer(500, std::string(4 * limit, 'x')), tooLarge},
        {"a body of unannounced length over the limit", LoopbackHttpServer::raw(head + replyOfSize(4 * limit)),
         tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.respond(c.behaviour);
        LLMRequest request = plainRequest();
        std::size_t observed = 0;
        request.onResponse = [&](int, std::string_view body) { observed = body.size(); };

        Outcome outcome = call(request, config(), {}, client);

        if (auto* reply = std::get_if<LLMReply>(&outcome))
            reply->duration = {};
        EXPECT_EQ(outcome, c.expected);
        EXPECT_LE(observed, limit);
    }
}

} // namespace
