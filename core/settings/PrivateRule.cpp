#include "core/settings/PrivateRule.h"

#include "core/base/Text.h"
#include "core/base/UrlHost.h"
#include "core/settings/PrivateRuleMatcher.h"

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

std::optional<std::string> typedDomain(std::optional<std::string> text)
{
    text = normalisedText(std::move(text));
    if (!text)
        return std::nullopt;
    // Text that names no host is kept as typed, lower-cased, so nothing the user wrote is lost; it
    // matches nothing.
    if (auto host = typedDomainHost(*text))
        return host;
    std::string lower;
    icu::UnicodeString::fromUTF8(*text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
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
    , domain(typedDomain(std::move(domain)))
    , titleContains(normalisedText(std::move(titleContains)))
{
}

bool PrivateRule::hasCondition() const
{
    return bundleId || domain || titleContains;
}

bool PrivateRule::matches(const ForegroundState& state) const
{
    PrivateRuleMatcher::Front front(state);
    return PrivateRuleMatcher(*this).matches(front);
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
