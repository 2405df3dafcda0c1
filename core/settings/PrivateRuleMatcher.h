#pragma once

#include "core/settings/PrivateRule.h"

#include <optional>
#include <string>

namespace quillmere {

// A rule in the form it is compared in: its domain reduced to a comparable host and its title piece
// folded once, when a rule set is built, rather than at every check.
class PrivateRuleMatcher {
public:
    // What was in front, its page host and folded title each made at most once however many rules ask.
    class Front {
    public:
        explicit Front(const ForegroundState& state);

        const std::string& bundleId() const { return m_state.bundleId; }
        const std::optional<std::string>& host();
        const std::optional<std::string>& foldedTitle();

    private:
        const ForegroundState& m_state;
        std::optional<std::optional<std::string>> m_host;
        std::optional<std::optional<std::string>> m_foldedTitle;
    };

    explicit PrivateRuleMatcher(const PrivateRule& rule);

    bool matches(Front& front) const;

private:
    std::optional<std::string> m_bundleId;
    bool m_hasCondition = false;
    bool m_hasDomain = false;
    // None when the rule's domain names no host: such a condition never holds.
    std::optional<std::string> m_host;
    bool m_hasTitle = false;
    // Empty when the piece folds to nothing: it then finds nothing.
    std::string m_foldedTitle;
};

} // namespace quillmere
