#include "core/settings/PrivateRules.h"

#include <algorithm>

namespace quillmere {

PrivateRules::PrivateRules(std::vector<PrivateRule> rules)
    : rules(std::move(rules))
{
}

bool PrivateRules::matches(const std::optional<ForegroundState>& state) const
{
    return state && matches(*state);
}

bool PrivateRules::matches(const ForegroundState& state) const
{
    return std::any_of(rules.begin(), rules.end(), [&](const PrivateRule& rule) { return rule.matches(state); });
}

std::vector<PrivateRule> PrivateRules::matching(const ForegroundState& state) const
{
    std::vector<PrivateRule> found;
    std::copy_if(rules.begin(), rules.end(), std::back_inserter(found),
                 [&](const PrivateRule& rule) { return rule.matches(state); });
    return found;
}

} // namespace quillmere
