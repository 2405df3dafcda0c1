#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::TeamsMeetingTitle {

// A window title that starts with this names the meeting in its remainder.
inline constexpr std::string_view joinPrefix = "Meeting join | ";
// A remainder after the join prefix that names no meeting.
inline constexpr std::string_view genericRemainder = "Microsoft Teams meeting";
// Whole titles that name no meeting.
inline constexpr std::array<std::string_view, 2> genericTitles{"Microsoft Teams", "Window"};
// Teams' own sections: a title equal to one, or starting with one followed by " | ", names no meeting.
inline constexpr std::array<std::string_view, 10> sectionNames{
    "Activity", "Chat", "Teams", "Calendar", "Calls", "Meet", "OneDrive", "Files", "Apps", "Copilot"};

// The meeting named by a list of Teams window titles: a join title's name wherever it stands,
// else the first title that is not one of Teams' own; trimmed. Texts compare canonically.
std::optional<std::string> find(const std::vector<std::string>& windowTitles);
// True when a window still shows the meeting title, bare or after the join prefix.
bool shows(std::string_view title, const std::vector<std::string>& windowTitles);

} // namespace quillmere::TeamsMeetingTitle
