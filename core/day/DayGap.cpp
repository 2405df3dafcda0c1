#include "core/day/DayGap.h"

#include <array>
#include <utility>

namespace quillmere {

namespace {

constexpr std::array<std::pair<DayGap::Kind, std::string_view>, 5> kindTexts{{
    {DayGap::Kind::idle, "idle"},
    {DayGap::Kind::locked, "locked"},
    {DayGap::Kind::asleep, "asleep"},
    {DayGap::Kind::paused, "paused"},
    {DayGap::Kind::noData, "no data"},
}};

} // namespace

std::string_view DayGap::kindText(Kind kind)
{
    for (const auto& [each, text] : kindTexts)
        if (each == kind)
            return text;
    return "no data";
}

std::optional<DayGap::Kind> DayGap::kindFromText(std::string_view text)
{
    for (const auto& [kind, each] : kindTexts)
        if (each == text)
            return kind;
    return std::nullopt;
}

DayGap::Kind DayGap::kindAfter(std::optional<EndReason> reason)
{
    if (!reason)
        return Kind::noData;
    switch (*reason) {
    case EndReason::idle:
        return Kind::idle;
    case EndReason::lock:
        return Kind::locked;
    case EndReason::sleep:
        return Kind::asleep;
    case EndReason::pause:
        return Kind::paused;
    case EndReason::switched:
    case EndReason::quit:
    case EndReason::crash:
        return Kind::noData;
    }
    return Kind::noData;
}

} // namespace quillmere
