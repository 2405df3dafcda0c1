#pragma once

#include <exception>

namespace quillmere {

// Whether a write failed for a reason that passes with time: another program's lock on the database
// (busy, locked) or a full disk. Such a write is waited out; any other failure (a constraint, a trigger,
// a damaged page, an error of the record's own store) is a refusal that trying again will not mend.
// Told by SQLite's result code, never by the message.
bool isPassingFailure(const std::exception& error);

} // namespace quillmere
