#include "core/settings/PrivateRule.h"

#include "core/base/Text.h"
#include "core/base/UrlHost.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <functional>

namespace quillmere {

namespace {

std::optional<std::string> normalisedText(std::optional<std::string> text)
{
    if (!text)
        return std::nullopt;
    std::string trimmed = Text::trimmed(*text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

std::string lowercased(const std::string& text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool domainMatches(const std::string& domain, const std::optional<std::string>& url)
{
    if (!url)
        return false;
    const auto host = urlHost(*url);
    if (!host || host->empty())
        return false;
    const std::string lowerHost = lowercased(*host);
    const std::string lowerDomain = lowercased(domain);
    if (lowerHost == lowerDomain)
        return true;
    return lowerHost.size() > lowerDomain.size()
        && lowerHost.ends_with(lowerDomain)
        && lowerHost[lowerHost.size() - lowerDomain.size() - 1] == '.';
}

void mix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mixOptional(std::size_t& seed, const std::optional<std::string>& text)
{
    mix(seed, text.has_value() ? 1 : 0);
    if (text)
        mix(seed, std::hash<std::string>{}(*text));
}

} // namespace

PrivateRule::PrivateRule(Uuid id, std::optional<std::string> bundleId, std::optional<std::string> appName,
                         std::optional<std::string> domain, std::optional<std::string> titleContains)
    : id(id)
    , bundleId(normalisedText(std::move(bundleId)))
    , appName(normalisedText(std::move(appName)))
    , domain(normalisedText(std::move(domain)))
    , titleContains(normalisedText(std::move(titleContains)))
{
    if (this->domain)
        this->domain = lowercased(*this->domain);
}

bool PrivateRule::hasCondition() const
{
    return bundleId || domain || titleContains;
}

bool PrivateRule::matches(const ForegroundState& state) const
{
    if (bundleId && state.bundleId != *bundleId)
        return false;
    if (!hasCondition())
        return false;
    if (domain && !domainMatches(*domain, state.url))
        return false;
    if (titleContains) {
        // An empty piece (only possible in a hand-edited file) finds nothing.
        if (titleContains->empty() || !state.title || !Text::caseFoldedContains(*state.title, *titleContains))
            return false;
    }
    return true;
}

std::size_t PrivateRuleHash::operator()(const PrivateRule& rule) const
{
    std::size_t seed = UuidHash{}(rule.id);
    mixOptional(seed, rule.bundleId);
    mixOptional(seed, rule.appName);
    mixOptional(seed, rule.domain);
    mixOptional(seed, rule.titleContains);
    return seed;
}

} // namespace quillmere
