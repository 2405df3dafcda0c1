#include "tests/support/FakeModelClient.h"

#include "tests/support/Polling.h"

namespace quillmere::test {

LLMReply FakeModelClient::reply(std::string text, std::optional<std::string> model)
{
    return LLMReply(std::move(text), std::chrono::milliseconds(1500), std::move(model), "stop");
}

LLMReply FakeModelClient::complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop) const
{
    if (stop.stop_requested())
        throw LLMCancelled();
    std::unique_lock lock(m_mutex);
    m_requests.push_back(request);
    m_configs.push_back(config);
    if (m_holding) {
        ++m_held;
        m_changed.notify_all();
        m_changed.wait_for(lock, stop, std::chrono::seconds(10), [this] { return !m_holding; });
        --m_held;
        m_changed.notify_all();
    }
    if (stop.stop_requested())
        throw LLMCancelled();
    if (m_script.empty())
        return reply("A description.");
    Answer answer = std::move(m_script.front());
    m_script.pop_front();
    if (auto* error = std::get_if<LLMError>(&answer))
        throw *error;
    return std::get<LLMReply>(std::move(answer));
}

void FakeModelClient::script(Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(answer));
}

std::vector<LLMRequest> FakeModelClient::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<LLMConfig> FakeModelClient::configs() const
{
    std::lock_guard lock(m_mutex);
    return m_configs;
}

std::size_t FakeModelClient::callCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void FakeModelClient::hold()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

bool FakeModelClient::waitUntilHeld() const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, patience, [this] { return m_held > 0; });
}

bool FakeModelClient::waitUntilNoneHeld() const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, patience, [this] { return m_held == 0; });
}

void FakeModelClient::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_changed.notify_all();
}

} // namespace quillmere::test
