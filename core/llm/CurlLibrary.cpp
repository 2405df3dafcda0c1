#include "core/llm/CurlLibrary.h"

#include "core/base/Log.h"

#include <memory>
#include <string>

#include <dlfcn.h>

namespace quillmere {

namespace {

constexpr const char* libraryName = "libcurl.so.4";

template <typename Function>
bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function)
        return true;
    Log::failure("loading libcurl", std::string(libraryName) + " lacks " + name);
    return false;
}

std::unique_ptr<const CurlLibrary> open()
{
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Log::failure("loading libcurl", dlerror());
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>();
    const bool complete = resolve(handle, "curl_global_init", curl->global_init)
        && resolve(handle, "curl_easy_init", curl->easy_init) && resolve(handle, "curl_easy_setopt", curl->easy_setopt)
        && resolve(handle, "curl_easy_perform", curl->easy_perform)
        && resolve(handle, "curl_easy_getinfo", curl->easy_getinfo)
        && resolve(handle, "curl_easy_cleanup", curl->easy_cleanup)
        && resolve(handle, "curl_easy_strerror", curl->easy_strerror)
        && resolve(handle, "curl_multi_init", curl->multi_init)
        && resolve(handle, "curl_multi_add_handle", curl->multi_add_handle)
        && resolve(handle, "curl_multi_remove_handle", curl->multi_remove_handle)
        && resolve(handle, "curl_multi_perform", curl->multi_perform)
        && resolve(handle, "curl_multi_poll", curl->multi_poll)
        && resolve(handle, "curl_multi_wakeup", curl->multi_wakeup)
        && resolve(handle, "curl_multi_info_read", curl->multi_info_read)
        && resolve(handle, "curl_multi_cleanup", curl->multi_cleanup)
        && resolve(handle, "curl_slist_append", curl->slist_append)
        && resolve(handle, "curl_slist_free_all", curl->slist_free_all) && resolve(handle, "curl_url", curl->url)
        && resolve(handle, "curl_url_set", curl->url_set) && resolve(handle, "curl_url_get", curl->url_get)
        && resolve(handle, "curl_url_cleanup", curl->url_cleanup) && resolve(handle, "curl_free", curl->free);
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::failure("loading libcurl", "curl_global_init failed");
        return nullptr;
    }
    // The library stays open for the rest of the process, as a linked one would.
    return curl;
}

} // namespace

const CurlLibrary* CurlLibrary::loaded()
{
    static const std::unique_ptr<const CurlLibrary> curl = open();
    return curl.get();
}

} // namespace quillmere
