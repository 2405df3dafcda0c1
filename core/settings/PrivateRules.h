#pragma once

#include "core/settings/PrivateRule.h"

#include <optional>
#include <vector>

namespace quillmere {

// The user's privacy rules in their order; a pure value, safe on any thread.
struct PrivateRules {
    std::vector<PrivateRule> rules;

    // The set without rules.
    static const PrivateRules none;

    PrivateRules() = default;
    explicit PrivateRules(std::vector<PrivateRule> rules);

    bool isEmpty() const { return rules.empty(); }
    // True when some rule matches; false for no state or no rules.
    bool matches(const std::optional<ForegroundState>& state) const;
    bool matches(const ForegroundState& state) const;
    // Every matching rule, in list order.
    std::vector<PrivateRule> matching(const ForegroundState& state) const;

    friend bool operator==(const PrivateRules&, const PrivateRules&) = default;
};

inline const PrivateRules PrivateRules::none{};

} // namespace quillmere
