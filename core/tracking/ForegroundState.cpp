#include "core/tracking/ForegroundState.h"

#include "core/base/Text.h"

#include <functional>

namespace quillmere {

namespace {

bool sameOptional(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || Text::canonicallyEqual(*a, *b);
}

void mix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mixText(std::size_t& seed, const std::string& text)
{
    mix(seed, std::hash<std::string>{}(Text::normalized(text)));
}

void mixOptional(std::size_t& seed, const std::optional<std::string>& text)
{
    mix(seed, text.has_value() ? 1 : 0);
    if (text)
        mixText(seed, *text);
}

} // namespace

bool operator==(const ForegroundState& a, const ForegroundState& b)
{
    return Text::canonicallyEqual(a.bundleId, b.bundleId) && Text::canonicallyEqual(a.appName, b.appName)
        && sameOptional(a.title, b.title) && sameOptional(a.url, b.url);
}

std::size_t ForegroundStateHash::operator()(const ForegroundState& state) const
{
    std::size_t seed = 0;
    mixText(seed, state.bundleId);
    mixText(seed, state.appName);
    mixOptional(seed, state.title);
    mixOptional(seed, state.url);
    return seed;
}

} // namespace quillmere
