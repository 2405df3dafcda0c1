#pragma once

#include <functional>

namespace quillmere {

// Keeps a registration (a timer, an observer, a callback) alive until it is cancelled, replaced or
// destroyed, whichever comes first; the registration's owner hands in how to end it. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel);
    Subscription(Subscription&& other) noexcept;
    // Ends the registration held so far, then takes over the other's.
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    // Ends the registration now; later calls do nothing.
    void cancel();
    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

} // namespace quillmere
