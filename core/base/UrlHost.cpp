#include "core/base/UrlHost.h"

#include <curl/curl.h>

#include <memory>

namespace quillmere {

std::optional<std::string> urlHost(const std::string& url)
{
    struct UrlFree {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    std::unique_ptr<CURLU, UrlFree> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host)
        return std::nullopt;
    std::string out(host);
    curl_free(host);
    return out;
}

} // namespace quillmere
