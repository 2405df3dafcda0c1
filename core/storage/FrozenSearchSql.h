#pragma once

#include <string_view>

// The search trigger texts exactly as migrations "v12", "v13" and "v16" run them. They never change, so a
// database gets the same schema whenever it is created; a later change of the triggers is a new
// migration.
namespace quillmere::FrozenSearchSql {

extern const std::string_view v12Triggers;
extern const std::string_view v12Backfill;
extern const std::string_view v13ClipTriggers;
extern const std::string_view v16ClipTriggers;

} // namespace quillmere::FrozenSearchSql
