#pragma once

#include "core/base/DayRange.h"
#include "core/search/Contact.h"
#include "core/search/PersonGroup.h"
#include "core/search/SearchAnswer.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchHitText.h"
#include "core/search/SearchResults.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of the search results, answer and people views, computed from the shown search. Clock
// times are in the process's locale and the zone each record was made in.
namespace quillmere::SearchTexts {

// The short title ("Mon 15 Dec") of a day key, with the shown day's start and calendar; the key
// itself when it is malformed.
std::string dayTitle(std::string_view key, const DayRange& shownDay);

// "09:30"; "—" for a day's summary. With `showsDay` the day's title before it, with `number` the
// citation in brackets before that: "[3] Mon 15 Dec 09:30".
std::string hitTime(const SearchHit& hit, const DayRange& shownDay, std::optional<int> number = std::nullopt,
                    bool showsDay = false);
// The source label, with " · " and the duration for a span, or the clock span for a meeting or digest.
std::string hitTitle(const SearchHit& hit, const std::optional<SearchHitText>& text);

// The chips of the searched words (lower-cased), then for a question about people one per person, then
// the range: each with whether it narrows the search.
struct Chip {
    std::string text;
    bool scope = false;

    friend bool operator==(const Chip&, const Chip&) = default;
};
std::vector<Chip> chips(const SearchResults& results);
// For a question about one person whose name matches several known names: "3 people match \"Anna\"".
std::optional<std::string> matchNote(const SearchResults& results);

// "Sending 1 source to the configured model…", "Sending 12 sources to the configured model…".
std::string sendingText(int sources);
// "model · 3 sources · 2.3 s".
std::string answerFooter(const SearchAnswer& answer);
// "Answer failed: " and the message.
std::string failureText(const std::string& message);

// "4 times · last Tue": the latest contact named by weekday within a week of today, else by day and month.
std::string personSummary(const PersonGroup& group, const DayRange& shownDay, const DayRange& today);
// "09:58–10:41" in the contact's zone.
std::string contactSpan(const Contact& contact);
// The call's title in double quotes, or for a chat of several spans "3 spans merged"; else nothing.
std::optional<std::string> contactDetail(const Contact& contact);

} // namespace quillmere::SearchTexts
