#pragma once

#include <curl/curl.h>

namespace quillmere {

// libcurl's functions, opened on first use instead of at start: libcurl and the libraries it brings
// along (TLS, Kerberos, LDAP, SSH, HTTP/2, IDN) are a quarter of what the application would map
// before its first window, and nothing there talks HTTP.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned count, int timeoutMillis, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_cleanup)(CURLM* multi);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* text, unsigned flags);
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** text, unsigned flags);
    void (*url_cleanup)(CURLU* url);
    void (*free)(void* pointer);

    // The library with curl_global_init done, opened by the first caller; nullptr (logged once) when
    // it or one of its functions cannot be found.
    static const CurlLibrary* loaded();
};

} // namespace quillmere
