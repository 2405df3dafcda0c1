#pragma once

#include "core/platform/SystemAccess.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::test {

// A session whose sound server or accessibility bus answers only when the test lets it (at the latest
// after a few seconds, so that a monitor that waits on it ends).
class SlowSystemAccess final : public SystemAccess {
public:
    enum class Slow { microphone, browsers };
    explicit SlowSystemAccess(Slow slow)
        : slow(slow)
    {
    }

    bool displayReachable() override { return true; }
    bool accessibilityEnabled() override { return true; }
    Instances instances(std::string_view) override
    {
        if (slow == Slow::browsers)
            waitForRelease();
        return {1, 1};
    }
    bool microphoneReachable() override
    {
        if (slow == Slow::microphone)
            waitForRelease();
        return true;
    }
    std::vector<std::string> installedNames(std::string_view bundleId) override
    {
        if (bundleId == "com.google.Chrome")
            return {"Chromium"};
        return {};
    }

    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        answered.notify_all();
    }

    // Lets the check answer when it goes, so the check under way ends even after a failed step.
    struct Answers {
        explicit Answers(SlowSystemAccess& access)
            : access(access)
        {
        }
        ~Answers() { access.release(); }
        SlowSystemAccess& access;
    };

    std::atomic<int> checks = 0;

private:
    void waitForRelease()
    {
        ++checks;
        std::unique_lock lock(mutex);
        answered.wait_for(lock, std::chrono::seconds(3), [this] { return released; });
    }

    const Slow slow;
    std::mutex mutex;
    std::condition_variable answered;
    bool released = false;
};

} // namespace quillmere::test
