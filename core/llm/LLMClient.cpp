#include "core/llm/LLMClient.h"

#include "core/llm/ChatWire.h"
#include "core/llm/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace quillmere {

namespace {

// Reached only once CurlLibrary::loaded() gave the library.
const CurlLibrary& curl()
{
    return *CurlLibrary::loaded();
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
struct HeaderDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl().multi_cleanup(multi); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Headers = std::unique_ptr<curl_slist, HeaderDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// The longest wait for the socket between two looks at the transfer; a stop request cuts it short.
constexpr int pollMillis = 1000;

struct Endpoint {
    Url url;
    std::string text;
    std::string scheme;
    // The host as written, percent escapes kept, for error messages.
    std::string hostLabel;
};

bool isSchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The host part of "scheme://user@host:port/…" exactly as typed.
std::string hostAsWritten(std::string_view url)
{
    std::string_view authority = url.substr(url.find("://") + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('['))
        return std::string(authority.substr(0, authority.find(']') + 1));
    return std::string(authority.substr(0, authority.find(':')));
}

std::optional<Endpoint> endpoint(const LLMConfig& config)
{
    if (!CurlLibrary::loaded())
        return std::nullopt;
    std::string text = config.trimmedBaseURL();
    while (text.ends_with('/'))
        text.pop_back();
    text += "/chat/completions";

    // libcurl's parser also accepts "http:/host" and "http:host"; a URL needs "scheme://" before its host.
    const auto separator = text.find("://");
    if (separator == std::string::npos || separator == 0
        || !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(separator), isSchemeCharacter))
        return std::nullopt;

    Url url(curl().url());
    if (!url || curl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    char* scheme = nullptr;
    char* host = nullptr;
    const bool complete = curl().url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
        && curl().url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    Endpoint result{std::move(url), text, scheme ? scheme : "", hostAsWritten(text)};
    curl().free(scheme);
    curl().free(host);
    if (!complete)
        return std::nullopt;
    return result;
}

// The reply body as it arrives, never more than `limit` bytes.
struct ReplyBody {
    std::string bytes;
    std::size_t limit = 0;
    bool overLimit = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto& body = *static_cast<ReplyBody*>(target);
    const std::size_t length = size * count;
    if (length > body.limit - body.bytes.size()) {
        body.overLimit = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // Grown by doubling, but never past the limit.
    if (body.bytes.size() + length > body.bytes.capacity())
        body.bytes.reserve(std::min(body.limit, std::max(body.bytes.size() + length, 2 * body.bytes.capacity())));
    body.bytes.append(data, length);
    return length;
}

std::string sizeText(std::size_t bytes)
{
    constexpr std::size_t mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

int abortWhenStopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

// Runs the transfer to its end. A stop request wakes the wait for the socket at once, and the
// progress callback then aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
CURLcode perform(CURL* easy, const std::stop_token& stop)
{
    const Multi multi(curl().multi_init());
    if (!multi || curl().multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    {
        const std::stop_callback wake(stop, [&multi] { curl().multi_wakeup(multi.get()); });
        int running = 1;
        while (running > 0) {
            if (curl().multi_perform(multi.get(), &running) != CURLM_OK
                || (running > 0 && curl().multi_poll(multi.get(), nullptr, 0, pollMillis, nullptr) != CURLM_OK)) {
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
        }
    }
    int queued = 0;
    while (const CURLMsg* message = curl().multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    curl().multi_remove_handle(multi.get(), easy);
    return result;
}

// The time-out with its fraction dropped; 0 for one that is no finite number of seconds.
long long wholeSeconds(Seconds timeout)
{
    const double seconds = std::trunc(timeout.count());
    return std::isfinite(seconds) && std::abs(seconds) < 1e15 ? static_cast<long long>(seconds) : 0;
}

LLMError transportError(CURLcode code, const char* detail, const Endpoint& endpoint, Seconds timeout)
{
    const std::string description = *detail ? detail : curl().easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return LLMError::transient("Cannot connect to " + endpoint.hostLabel);
    case CURLE_OPERATION_TIMEDOUT:
        return LLMError::transient("Request to " + endpoint.hostLabel + " timed out after "
                                   + std::to_string(wholeSeconds(timeout)) + " s");
    case CURLE_UNSUPPORTED_PROTOCOL:
        // With an http or https URL this is a peer that did not answer in HTTP at all.
        if (endpoint.scheme == "http" || endpoint.scheme == "https")
            return LLMError::transient("No HTTP response");
        return LLMError::permanent("Invalid URL: " + description);
    case CURLE_URL_MALFORMAT:
        return LLMError::permanent("Invalid URL: " + description);
    default:
        return LLMError::transient(description);
    }
}

long timeoutMillis(Seconds timeout)
{
    // libcurl reads 0 as "no time-out"; a time-out that is not positive expires at once instead.
    const double millis = timeout.count() * 1000.0;
    if (!(millis >= 1.0))
        return 1;
    return static_cast<long>(std::min(millis, 24.0 * 3600.0 * 1000.0));
}

} // namespace

LLMClient::LLMClient(std::size_t replyLimit)
    : m_replyLimit(replyLimit)
{
}

std::optional<std::string> LLMClient::endpointURL(const LLMConfig& config)
{
    auto found = endpoint(config);
    if (!found)
        return std::nullopt;
    return found->text;
}

LLMReply LLMClient::complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop) const
{
    if (stop.stop_requested())
        throw LLMCancelled();
    if (!CurlLibrary::loaded())
        throw LLMError::transient("Cannot start an HTTP request");
    const auto target = endpoint(config);
    if (!target) {
        if (!config.isConfigured())
            throw LLMError::permanent("No LLM base URL configured");
        throw LLMError::permanent("Invalid base URL: " + config.baseURL);
    }
    const std::optional<std::string> body = ChatWire::requestBody(request, config);

    Easy easy(curl().easy_init());
    if (!easy)
        throw LLMError::transient("Cannot start an HTTP request");
    curl_slist* list = curl().slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip before a large body.
    list = curl().slist_append(list, "Expect:");
    if (!config.apiKey.empty())
        list = curl().slist_append(list, ("Authorization: Bearer " + config.apiKey).c_str());
    const Headers headers(list);

    ReplyBody reply{.bytes = {}, .limit = m_replyLimit, .overLimit = false};
    char detail[CURL_ERROR_SIZE] = {};
    CURL* h = easy.get();
    curl().easy_setopt(h, CURLOPT_CURLU, target->url.get());
    curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMillis(request.timeout));
    curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl().easy_setopt(h, CURLOPT_POST, 1L);
    curl().easy_setopt(h, CURLOPT_POSTFIELDS, body ? body->c_str() : "");
    curl().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl().easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl().easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, abortWhenStopped);
    curl().easy_setopt(h, CURLOPT_XFERINFODATA, &stop);

    const auto start = std::chrono::steady_clock::now();
    const CURLcode code = perform(h, stop);
    const auto duration = std::chrono::steady_clock::now() - start;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw LLMCancelled();
    if (code == CURLE_WRITE_ERROR && reply.overLimit)
        throw LLMError::transient("Response larger than " + sizeText(m_replyLimit));
    if (code != CURLE_OK)
        throw transportError(code, detail, *target, request.timeout);

    long status = 0;
    curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0)
        throw LLMError::transient("No HTTP response");
    if (request.onResponse)
        request.onResponse(static_cast<int>(status), reply.bytes);

    if (status < 200 || status > 299) {
        const std::string message = "HTTP " + std::to_string(status) + ": " + ChatWire::errorDetail(reply.bytes);
        if (status == 400 && ChatWire::isContextExceeded(reply.bytes))
            throw LLMError::contextExceeded(message);
        if (status == 408 || status == 429 || status >= 500)
            throw LLMError::transient(message);
        throw LLMError::permanent(message);
    }

    const auto response = ChatWire::decodeResponse(reply.bytes);
    if (!response || response->choices.empty())
        throw LLMError::permanent("Response without content");
    const ChatWire::Choice& choice = response->choices.front();
    if (!choice.content)
        throw LLMError::permanent(
            ChatWire::withFinishReason("Response without content", choice.finishReason, request.maxTokens));
    std::string text = ChatWire::stripThinking(*choice.content);
    if (text.empty())
        throw LLMError::permanent(ChatWire::withFinishReason("Empty response", choice.finishReason, request.maxTokens));
    return LLMReply(std::move(text), std::chrono::duration_cast<std::chrono::nanoseconds>(duration), response->model,
                    choice.finishReason);
}

} // namespace quillmere
