#pragma once

#include "core/base/InstantRange.h"
#include "core/search/SearchDoc.h"
#include "core/settings/PrivateRules.h"

#include <SQLiteCpp/Database.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The names of the people the user dealt with, from the titles of Teams chat windows that were in
// front ("Chat | " and a name) and of recorded Teams meetings (two names joined by " <> " or " x ").
// No state: pure functions, or reads inside the caller's read. Names compare exactly (case-sensitive)
// everywhere but in `matching`.
namespace quillmere::KnownPeople {

// The start of the bundle ids of every Teams client.
inline constexpr std::string_view teamsBundlePrefix = "com.microsoft.teams";

// The name in a Teams chat window title: what follows "Chat | ", trimmed, when it is two to four
// name-shaped words. The Linux clients end their titles with " | " and the client's name ("Chat | Ada
// Lovelace | Microsoft Teams"); that one trailing client name is dropped first. None when the rest
// holds another " | ".
std::optional<std::string> chatName(std::string_view windowTitle);
// The two names of a meeting title split at " <> ", else at " x " (lower-case x), each one to four
// name-shaped words; empty otherwise.
std::vector<std::string> meetingNames(std::string_view meetingTitle);
// Every name of the chat windows (private ones left out) and meeting titles, unique, sorted by code
// points. A one-word meeting name that is the first word of exactly one chat name becomes that name.
std::vector<std::string> load(SQLite::Database& connection, const PrivateRules& rules);
// The known names that hold the query name's words (folded) as one contiguous run, in their order.
std::vector<std::string> matching(std::string_view name, const std::vector<std::string>& knownNames);
// The Teams chat spans in the range (half-open on their start), oldest first, private ones left out;
// a span still open ends at its last heartbeat.
std::vector<SearchDoc> chatSpans(SQLite::Database& connection, const std::optional<InstantRange>& range,
                                 const PrivateRules& rules);

// Words split at U+0020, between `minWords` and `maxWords` of them, each starting with an upper-case
// letter and made of letters, "-", "'" and ".".
bool looksLikeName(std::string_view text, int minWords, int maxWords);
// The one candidate whose first word (split at U+0020) is `name`; `name` itself when none or several are.
std::string expandFirstName(const std::string& name, const std::set<std::string>& candidates);

} // namespace quillmere::KnownPeople
