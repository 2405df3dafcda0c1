#include "core/capture/ConnectionTest.h"

#include "core/base/Json.h"
#include "core/llm/LLMClient.h"
#include "tests/support/JpegDecoding.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <future>
#include <stop_token>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb at(const Bitmap& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

constexpr Rgb white{255, 255, 255};
constexpr Rgb red{230, 26, 26};
constexpr Rgb blue{26, 51, 230};

std::string fromBase64(const std::string& text)
{
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n) - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0));
    return out;
}

// A client that fails every call with the given error.
class FailingClient final : public LLMCompleting {
public:
    explicit FailingClient(LLMError error)
        : m_error(std::move(error))
    {
    }
    LLMReply complete(const LLMRequest&, const LLMConfig&, std::stop_token) const override { throw m_error; }

private:
    LLMError m_error;
};

TEST(ConnectionTest, drawsARedCircleLeftAndABlueSquareRightOnWhite)
{
    const Bitmap image = ConnectionTest::testImage();
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 128);

    EXPECT_EQ(at(image, 0, 0), white);
    EXPECT_EQ(at(image, 128, 64), white);
    EXPECT_EQ(at(image, 64, 64), red);
    EXPECT_EQ(at(image, 64, 25), red);
    EXPECT_EQ(at(image, 25, 64), red);
    // The corner of the circle's square lies outside the circle.
    EXPECT_EQ(at(image, 30, 30), white);
    EXPECT_EQ(at(image, 64, 22), white);
    EXPECT_EQ(at(image, 192, 64), blue);
    EXPECT_EQ(at(image, 152, 24), blue);
    EXPECT_EQ(at(image, 231, 103), blue);
    EXPECT_EQ(at(image, 151, 24), white);
    EXPECT_EQ(at(image, 232, 103), white);
    EXPECT_EQ(at(image, 152, 104), white);
}

TEST(ConnectionTest, asksAboutThePictureAndReportsTheAnswer)
{
    setenv("no_proxy", "127.0.0.1", 1);
    test::LoopbackHttpServer server;
    server.respond(test::LoopbackHttpServer::answer(
        200, R"({"choices":[{"message":{"content":"A red circle and a blue square."},"finish_reason":"stop"}]})"));

    const auto report = ConnectionTest::run(LLMConfig(server.baseURL(), "vl", ""), LLMClient());

    EXPECT_EQ(report.reply, "A red circle and a blue square.");
    EXPECT_TRUE(report.duration);
    EXPECT_FALSE(report.error);
    EXPECT_FALSE(report.hint);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto body = Json::parse(requests[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at("max_tokens"), 100);
    EXPECT_EQ(body->at("temperature"), 0.2);
    EXPECT_EQ(body->at("chat_template_kwargs"), Json::Value({{"enable_thinking", false}}));
    EXPECT_EQ(body->at("reasoning_effort"), "none");
    const auto& messages = body->at("messages");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("role"), "user");
    const auto& parts = messages[0].at("content");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].at("text"), ConnectionTest::question);

    const std::string url = parts[1].at("image_url").at("url");
    const std::string prefix = "data:image/jpeg;base64,";
    ASSERT_TRUE(url.starts_with(prefix));
    const auto picture = test::decodeJpeg(fromBase64(url.substr(prefix.size())));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 256);
    EXPECT_EQ(picture->height, 128);
    const Rgb centre = at(*picture, 64, 64);
    EXPECT_NEAR(centre.r, red.r, 6);
    EXPECT_NEAR(centre.b, red.b, 6);
}

TEST(ConnectionTest, hintsAtAVisionModelOnlyWhenTheErrorSpeaksOfImages)
{
    const std::pair<LLMError, bool> cases[] = {
        {LLMError::permanent("HTTP 500: IMAGE input is not supported"), true},
        {LLMError::permanent("HTTP 400: no mmproj loaded"), true},
        {LLMError::permanent("HTTP 400: model is not MultiModal"), true},
        {LLMError::permanent("HTTP 400: Vision disabled"), true},
        {LLMError::transient("Cannot connect to 127.0.0.1"), false},
    };
    for (const auto& [error, hinted] : cases) {
        const auto report = ConnectionTest::run(LLMConfig("http://h", "m", ""), FailingClient(error));
        EXPECT_EQ(report.error, error.message());
        EXPECT_EQ(report.hint.has_value(), hinted) << error.message();
        if (hinted) {
            EXPECT_EQ(report.hint, ConnectionTest::visionHint);
        }
        EXPECT_FALSE(report.reply);
        EXPECT_FALSE(report.duration);
    }
}

TEST(ConnectionTest, endsAStalledTestWhoseStopIsRequestedWithTheCancellation)
{
    setenv("no_proxy", "127.0.0.1", 1);
    test::LoopbackHttpServer server;
    server.respond(test::LoopbackHttpServer::stall());
    std::stop_source stop;
    auto report = std::async(std::launch::async, [&] {
        return ConnectionTest::run(LLMConfig(server.baseURL(), "vl", ""), LLMClient(), stop.get_token());
    });
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));

    stop.request_stop();

    ASSERT_EQ(report.wait_for(5s), std::future_status::ready);
    ConnectionTest::Report cancelled;
    cancelled.error = "The model call was cancelled";
    EXPECT_EQ(report.get(), cancelled);
}

TEST(ConnectionTest, reportsAMissingBaseURLWithoutHint)
{
    const auto report = ConnectionTest::run(LLMConfig("", "m", ""), LLMClient());
    EXPECT_EQ(report.error, "No LLM base URL configured");
    EXPECT_FALSE(report.hint);
}

} // namespace
