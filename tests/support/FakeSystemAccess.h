#pragma once

#include "core/platform/SystemAccess.h"

#include <set>
#include <string>

namespace quillmere::test {

// What a test says the session offers; by default nothing is reachable, running or installed.
class FakeSystemAccess final : public SystemAccess {
public:
    bool displayReachable() override { return display; }
    bool accessibilityEnabled() override { return accessibility; }
    bool exposesAccessibility(std::string_view bundleId) override { return running.contains(std::string(bundleId)); }
    bool microphoneReachable() override { return microphone; }
    bool isInstalled(std::string_view bundleId) override { return installed.contains(std::string(bundleId)); }

    bool display = false;
    bool accessibility = false;
    bool microphone = false;
    std::set<std::string> running;   // on the accessibility bus
    std::set<std::string> installed;
};

} // namespace quillmere::test
