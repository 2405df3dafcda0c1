#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The raw HTTP reply of one model call, captured by the request's observer while the call runs
// and read after it has returned, possibly on another thread.
class RawResponse {
public:
    void store(int status, std::string_view body);
    // Both are absent until a reply arrives.
    std::optional<int> status() const;
    std::optional<std::string> body() const;

private:
    mutable std::mutex m_lock;
    std::optional<int> m_status;
    std::optional<std::string> m_body;
};

} // namespace quillmere
