#include "tests/app/search/desktop/LoopbackSearchFixture.h"

#include "core/llm/LLMClient.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quillmere::test {

namespace {

std::string completion(const std::string& content)
{
    const nlohmann::json body{{"model", "llama-3.1-8b-instruct"},
                              {"choices", {{{"message", {{"content", content}}}, {"finish_reason", "stop"}}}}};
    return body.dump();
}

} // namespace

void LoopbackSearchFixture::askOverLoopback(const std::string& question, const std::string& reading,
                                            const std::string& answer)
{
    host->settings->update([this](Settings& settings) {
        settings.llmBaseURL = server.baseURL();
        settings.llmModel = "llama-3.1-8b-instruct";
    });
    host->modelCalls = std::make_shared<LLMClient>(); // against the loopback server
    server.respond(LoopbackHttpServer::answer(200, completion(reading)));
    model->setSearchText(question);
    model->runSearch();
    ASSERT_TRUE(resumeJob()); // the keyword hits: the reading is asked next
    ASSERT_TRUE(resumeJob()); // the reading: the answer is asked next
    server.respond(LoopbackHttpServer::answer(200, completion(answer)));
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));
    loop.runPending();
    ASSERT_TRUE(model->search());
    ASSERT_EQ(model->search()->answer.kind, SearchAnswerState::Kind::done);
}

} // namespace quillmere::test
