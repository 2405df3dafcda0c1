#include "core/settings/PrivateRuleMatcher.h"

#include "core/base/Text.h"
#include "core/settings/BrowserUrl.h"
#include "core/base/UrlHost.h"

namespace quillmere {

PrivateRuleMatcher::Front::Front(const ForegroundState& state)
    : m_state(state)
{
}

const std::optional<std::string>& PrivateRuleMatcher::Front::host()
{
    if (!m_host)
        m_host = m_state.url ? pageHost(browserUrl(*m_state.url)) : std::nullopt;
    return *m_host;
}

const std::optional<std::string>& PrivateRuleMatcher::Front::foldedTitle()
{
    if (!m_foldedTitle)
        m_foldedTitle = m_state.title ? std::optional(Text::searchFolded(*m_state.title)) : std::nullopt;
    return *m_foldedTitle;
}

PrivateRuleMatcher::PrivateRuleMatcher(const PrivateRule& rule)
    : m_bundleId(rule.bundleId)
    , m_hasCondition(rule.hasCondition())
    , m_hasDomain(rule.domain.has_value())
    , m_hasTitle(rule.titleContains.has_value())
{
    // Stored rules go through the same reduction as typed ones, so rules saved before it still match.
    if (rule.domain) {
        if (const auto host = typedDomainHost(*rule.domain))
            m_host = comparableHost(*host);
    }
    if (rule.titleContains)
        m_foldedTitle = Text::searchFolded(*rule.titleContains);
}

bool PrivateRuleMatcher::matches(Front& front) const
{
    if (m_bundleId && front.bundleId() != *m_bundleId)
        return false;
    if (!m_hasCondition)
        return false;
    if (m_hasDomain) {
        const auto& host = front.host();
        if (!m_host || !host)
            return false;
        // The domain itself or a sub-domain at any depth: a full stop must come before the domain.
        const bool matchesHost = *host == *m_host
            || (host->size() > m_host->size() && host->ends_with(*m_host)
                && (*host)[host->size() - m_host->size() - 1] == '.');
        if (!matchesHost)
            return false;
    }
    if (m_hasTitle) {
        const auto& title = front.foldedTitle();
        if (m_foldedTitle.empty() || !title || title->find(m_foldedTitle) == std::string::npos)
            return false;
    }
    return true;
}

} // namespace quillmere
