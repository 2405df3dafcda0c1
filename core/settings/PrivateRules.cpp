#include "core/settings/PrivateRules.h"

#include <algorithm>

namespace quillmere {

PrivateRules::PrivateRules(std::vector<PrivateRule> rules)
    : m_rules(std::move(rules))
{
    m_matchers.reserve(m_rules.size());
    for (const PrivateRule& rule : m_rules)
        m_matchers.emplace_back(rule);
}

bool PrivateRules::matches(const std::optional<ForegroundState>& state) const
{
    return state && matches(*state);
}

bool PrivateRules::matches(const ForegroundState& state) const
{
    PrivateRuleMatcher::Front front(state);
    return std::any_of(m_matchers.begin(), m_matchers.end(),
                       [&](const PrivateRuleMatcher& matcher) { return matcher.matches(front); });
}

std::vector<PrivateRule> PrivateRules::matching(const ForegroundState& state) const
{
    PrivateRuleMatcher::Front front(state);
    std::vector<PrivateRule> found;
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        if (m_matchers[i].matches(front))
            found.push_back(m_rules[i]);
    }
    return found;
}

} // namespace quillmere
