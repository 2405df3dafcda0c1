#pragma once

#include <exception>
#include <string>

namespace quillmere {

// Whether a write failed for a reason that passes with time: a failure of the store as a whole (another
// program's lock on the database, a read-only file, a full disk or quota, an I/O error of any kind, a
// file that cannot be opened, out of memory). Such a write is waited out and kept at a quit; any other
// failure (a constraint or trigger, a type or size the store refuses, a damaged page under the row, an
// error that is not the database's) is a refusal of the record that trying again will not mend. Told by
// SQLite's result code, never by the message.
bool isPassingFailure(const std::exception& error);

// What a person is told of a passing failure: "the diary cannot be written: its file is read-only", …;
// another program's lock, and any failure that is not a passing one, by the error's own text.
std::string passingFailureText(const std::exception& error);

} // namespace quillmere
