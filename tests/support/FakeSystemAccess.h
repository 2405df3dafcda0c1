#pragma once

#include "core/platform/SystemAccess.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillmere::test {

// What a test says the session offers; by default nothing is reachable, running or installed.
class FakeSystemAccess final : public SystemAccess {
public:
    bool displayReachable() override { return display; }
    bool accessibilityEnabled() override { return accessibility; }
    bool exposesAccessibility(std::string_view bundleId) override { return running.contains(std::string(bundleId)); }
    bool runs(std::string_view bundleId) override
    {
        return running.contains(std::string(bundleId)) || startedBefore.contains(std::string(bundleId));
    }
    bool microphoneReachable() override { return microphone; }
    std::vector<std::string> installedNames(std::string_view bundleId) override
    {
        const auto found = installed.find(std::string(bundleId));
        return found == installed.end() ? std::vector<std::string>() : found->second;
    }

    bool display = false;
    bool accessibility = false;
    bool microphone = false;
    std::set<std::string> running;   // on the accessibility bus
    std::set<std::string> startedBefore; // running, but not on the accessibility bus
    std::map<std::string, std::vector<std::string>> installed; // identity and the names it is installed under
};

} // namespace quillmere::test
