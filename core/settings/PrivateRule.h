#pragma once

#include "core/base/Uuid.h"
#include "core/tracking/ForegroundState.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quillmere {

// One privacy rule of the settings: what was in front while it matches stays out of everything
// beyond the raw recording. Every condition that is set must hold.
struct PrivateRule {
    Uuid id;
    std::optional<std::string> bundleId;
    // Shown in the rule list; never takes part in matching.
    std::optional<std::string> appName;
    // A web domain, matching itself and every sub-domain.
    std::optional<std::string> domain;
    // A piece of window title, found regardless of letter case.
    std::optional<std::string> titleContains;

    // Fields as given, unnormalised (rules read from the settings file are used as stored).
    PrivateRule() = default;
    // A rule as the user makes it: each text trimmed, an empty one dropped, the domain lower-cased.
    PrivateRule(Uuid id, std::optional<std::string> bundleId, std::optional<std::string> appName,
                std::optional<std::string> domain, std::optional<std::string> titleContains);

    // True when bundleId, domain or titleContains is set.
    bool hasCondition() const;
    bool matches(const ForegroundState& state) const;

    friend bool operator==(const PrivateRule&, const PrivateRule&) = default;
};

struct PrivateRuleHash {
    std::size_t operator()(const PrivateRule& rule) const;
};

} // namespace quillmere
