#pragma once

#include "core/platform/BrowserUrlResult.h"
#include "core/tracking/ForegroundState.h"

#include <ostream>

// How test failures show the values they compare.
namespace quillmere {

inline void PrintTo(const BrowserUrlResult& result, std::ostream* out)
{
    constexpr const char* kinds[] = {"url", "unavailable", "incognito"};
    *out << kinds[static_cast<int>(result.kind)] << '(' << result.text.value_or("none") << ')';
}

inline void PrintTo(const ForegroundState& state, std::ostream* out)
{
    *out << '{' << state.bundleId << ", " << state.appName << ", " << state.title.value_or("no title") << ", "
         << state.url.value_or("no url") << '}';
}

} // namespace quillmere
