#include "core/llm/StoppableClient.h"

#include "tests/support/FakeModelClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stop_token>

using namespace quillmere;
using namespace quillmere::test;
using namespace std::chrono_literals;

namespace {

const LLMRequest request(std::nullopt, "Describe it.", std::nullopt, 400, false, 0.2, Seconds(60));
const LLMConfig config("http://127.0.0.1:9/v1", "served-model", "");

class StoppableClientTest : public ::testing::Test {
protected:
    // A call on a thread of its own: its reply's text, or "cancelled".
    std::future<std::string> callInBackground(std::stop_token stop = {})
    {
        return std::async(std::launch::async, [this, stop] {
            try {
                return client.complete(request, config, stop).text;
            } catch (const LLMCancelled&) {
                return std::string("cancelled");
            }
        });
    }

    std::shared_ptr<FakeModelClient> model = std::make_shared<FakeModelClient>();
    StoppableClient client{model};
};

TEST_F(StoppableClientTest, passesCallsOnUntilStoppedAndThenSendsNothing)
{
    EXPECT_EQ(client.complete(request, config).text, "A description.");
    client.stop();
    EXPECT_THROW(client.complete(request, config), LLMCancelled);
    EXPECT_EQ(model->callCount(), 1u);
}

TEST_F(StoppableClientTest, stoppingEndsACallInProgress)
{
    model->hold();
    auto reply = callInBackground();
    ASSERT_TRUE(model->waitUntilHeld());
    client.stop();
    ASSERT_EQ(reply.wait_for(2s), std::future_status::ready) << "the held call did not end";
    EXPECT_EQ(reply.get(), "cancelled");
    model->release();
}

TEST_F(StoppableClientTest, theCallersOwnStopStillEndsItsCallAndNoOther)
{
    model->hold();
    std::stop_source caller;
    auto stopped = callInBackground(caller.get_token());
    auto other = callInBackground();
    ASSERT_TRUE(model->waitUntilHeld());
    caller.request_stop();
    ASSERT_EQ(stopped.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), "cancelled");
    model->release();
    EXPECT_EQ(other.get(), "A description.");
}

} // namespace
