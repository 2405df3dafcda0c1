#pragma once

#include "core/base/InstantRange.h"
#include "core/search/PersonGroup.h"
#include "core/search/SearchOptions.h"

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <vector>

// The chats and calls with given people, for a question about when the user met them.
namespace quillmere::Contacts {

// The pause, in seconds, after which chat spans with one person start a new run.
inline constexpr double chatMergeGap = 300.0;

// A group for each of `people` (exact names) with a contact in the range (half-open on the start):
// the runs of Teams chat spans with them (private ones left out), and the meetings whose title names
// them (a first name counting when it is the first word of exactly one known name) or whose title or
// periodic screen descriptions hold their name's words in a row. Contacts newest first, a chat before a
// call at the same start; groups by their latest contact, newest first, then by name. Uses the private
// rules and day start of the options; runs inside the caller's read; passes database errors on.
std::vector<PersonGroup> groups(SQLite::Database& connection, const std::vector<std::string>& people,
                                const std::optional<InstantRange>& range, const SearchOptions& options);

} // namespace quillmere::Contacts
