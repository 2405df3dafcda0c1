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
    Instances instances(std::string_view bundleId) override
    {
        const std::string id(bundleId);
        const int exposing = running.contains(id) ? 1 : 0;
        return {exposing + (startedBefore.contains(id) ? 1 : 0), exposing};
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
    std::set<std::string> running;       // one instance runs on the accessibility bus
    std::set<std::string> startedBefore; // one instance runs, but not on the accessibility bus
    std::map<std::string, std::vector<std::string>> installed; // identity and the names it is installed under
};

} // namespace quillmere::test
