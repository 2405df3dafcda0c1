#pragma once

#include <string_view>

// The search trigger texts exactly as migrations "v12" and "v13" run them. They never change, so a
// database gets the same schema whenever it is created; a later change of the triggers is a new
// migration.
namespace quillmere::FrozenSearchSql {

extern const std::string_view v12Triggers;
extern const std::string_view v12Backfill;
extern const std::string_view v13ClipTriggers;

} // namespace quillmere::FrozenSearchSql
