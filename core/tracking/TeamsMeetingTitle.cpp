#include "core/tracking/TeamsMeetingTitle.h"

#include "core/base/Text.h"

#include <algorithm>

namespace quillmere::TeamsMeetingTitle {

namespace {

// Titles are compared in NFC, where canonically equivalent texts have the same bytes.
std::string tidied(std::string_view title)
{
    return Text::normalized(Text::trimmed(title));
}

// The meeting name after the join prefix, trimmed; nothing when the title has no such prefix.
std::optional<std::string> joinedName(std::string_view title)
{
    if (!title.starts_with(joinPrefix))
        return std::nullopt;
    return Text::trimmed(title.substr(joinPrefix.size()));
}

bool isTeamsOwn(std::string_view title)
{
    if (title.starts_with(joinPrefix.substr(0, joinPrefix.size() - 1)))
        return true;
    if (std::ranges::find(genericTitles, title) != genericTitles.end())
        return true;
    return std::ranges::any_of(sectionNames, [title](std::string_view section) {
        return title == section
               || (title.starts_with(section) && title.substr(section.size()).starts_with(" | "));
    });
}

} // namespace

std::optional<std::string> find(const std::vector<std::string>& windowTitles)
{
    std::vector<std::string> titles;
    titles.reserve(windowTitles.size());
    for (const std::string& title : windowTitles) {
        if (std::string tidy = tidied(title); !tidy.empty())
            titles.push_back(std::move(tidy));
    }
    for (const std::string& title : titles) {
        if (auto name = joinedName(title); name && !name->empty() && *name != genericRemainder)
            return name;
    }
    for (const std::string& title : titles) {
        if (!isTeamsOwn(title))
            return title;
    }
    return std::nullopt;
}

bool shows(std::string_view title, const std::vector<std::string>& windowTitles)
{
    const std::string wanted = Text::normalized(title);
    return std::ranges::any_of(windowTitles, [&](const std::string& windowTitle) {
        const std::string shown = tidied(windowTitle);
        return shown == wanted || joinedName(shown) == wanted;
    });
}

} // namespace quillmere::TeamsMeetingTitle
