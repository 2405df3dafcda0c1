#pragma once

#include "core/settings/PrivateRule.h"
#include "core/settings/PrivateRuleMatcher.h"

#include <optional>
#include <vector>

namespace quillmere {

// The user's privacy rules in their order; a pure value, safe on any thread. The rules are fixed at
// construction, when their texts are folded for matching once.
struct PrivateRules {
    // The set without rules.
    static const PrivateRules none;

    PrivateRules() = default;
    explicit PrivateRules(std::vector<PrivateRule> rules);

    const std::vector<PrivateRule>& rules() const { return m_rules; }
    bool isEmpty() const { return m_rules.empty(); }
    // True when some rule matches; false for no state or no rules.
    bool matches(const std::optional<ForegroundState>& state) const;
    bool matches(const ForegroundState& state) const;
    // Every matching rule, in list order.
    std::vector<PrivateRule> matching(const ForegroundState& state) const;

    // Equal rule lists make equal sets.
    friend bool operator==(const PrivateRules& a, const PrivateRules& b) { return a.m_rules == b.m_rules; }

private:
    std::vector<PrivateRule> m_rules;
    // The same rules in the same order, in the form they are compared in.
    std::vector<PrivateRuleMatcher> m_matchers;
};

inline const PrivateRules PrivateRules::none{};

} // namespace quillmere
