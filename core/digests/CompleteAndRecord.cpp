#include "core/digests/CompleteAndRecord.h"

#include "core/llm/RawResponse.h"

#include <chrono>
#include <memory>

namespace quillmere {

namespace {

// `result` is "ok", "error: " and the message, or "cancelled".
std::string responseRecord(const std::string& result, const RawResponse& raw, std::int64_t millis)
{
    std::string record = "Result: " + result + "\n";
    const auto status = raw.status();
    record += "HTTP status: " + (status ? std::to_string(*status) : std::string("none")) + "\n";
    record += "Duration: " + std::to_string(millis) + " ms\n";
    if (const auto body = raw.body()) {
        record += '\n';
        record += SummaryRunLog::bodyText(*body);
    }
    return record;
}

} // namespace

LLMReply completeAndRecord(LLMRequest request, const LLMCompleting& llm, const LLMConfig& config,
                           const std::optional<SummaryRunLog>& runLog,
                           const std::optional<std::filesystem::path>& folder, std::stop_token stop)
{
    if (!runLog || !folder)
        return llm.complete(request, config, std::move(stop));

    auto raw = std::make_shared<RawResponse>();
    runLog->write(request.recordedPrompt(), *folder / "prompt.txt");
    request.onResponse = [raw, previous = std::move(request.onResponse)](int status, std::string_view body) {
        raw->store(status, body);
        if (previous)
            previous(status, body);
    };

    const auto start = std::chrono::steady_clock::now();
    std::optional<LLMReply> reply;
    std::optional<LLMError> error;
    std::string result = "ok";
    try {
        reply = llm.complete(request, config, std::move(stop));
    } catch (const LLMError& failure) {
        error = failure;
        result = "error: " + failure.message();
    } catch (const LLMCancelled&) {
        result = "cancelled";
    }
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    runLog->write(responseRecord(result, *raw, millis), *folder / "response.txt");

    if (error)
        throw *error;
    if (!reply)
        throw LLMCancelled();
    return std::move(*reply);
}

} // namespace quillmere
