#include "core/llm/StoppableClient.h"

#include <utility>

namespace quillmere {

StoppableClient::StoppableClient(std::shared_ptr<LLMCompleting> client)
    : m_client(std::move(client))
{
}

LLMReply StoppableClient::complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop) const
{
    // The call ends when its caller or this client asks; a stop already asked for runs its callback at once.
    std::stop_source call;
    const std::stop_callback byCaller(stop, [&call] { call.request_stop(); });
    const std::stop_callback byClient(m_stop.get_token(), [&call] { call.request_stop(); });
    return m_client->complete(request, config, call.get_token());
}

void StoppableClient::stop()
{
    m_stop.request_stop();
}

} // namespace quillmere
