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
    // A web domain, matching itself and every sub-domain of the page in front (the page inside a
    // source view or blob included), international names matching in either spelling.
    std::optional<std::string> domain;
    // A piece of window title, found regardless of letter case, width, no-break spaces and invisible
    // characters (Text::searchFolded).
    std::optional<std::string> titleContains;

    // Fields as given, unnormalised. Matching still reduces a stored domain to its host as typedDomainHost
    // (core/base/UrlHost.h) does, so rules saved as "https://bank.example/" work.
    PrivateRule() = default;
    // A rule as the user makes it: each text trimmed, an empty one dropped, the domain reduced to its
    // host by typedDomainHost (or only lower-cased when it names no host; it then matches nothing).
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
