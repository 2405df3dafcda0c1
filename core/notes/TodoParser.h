#pragma once

#include "core/notes/Todo.h"

#include <optional>
#include <string>
#include <vector>

// Finds the todo lines of a UTF-16 note text. Pure functions, for any thread.
namespace quillmere::TodoParser {

// The todos in text order. A line is a todo when it matches "^[ \t]*[-*+] (\[([ xX])\]) (.*\S.*)$"
// (one line feed-separated line at a time, a carriage return at its end left out) and lies outside
// fenced code blocks (``` or ~~~, possibly indented; a fence closes only with its own character).
std::vector<Todo> todos(const std::u16string& text);

// The note editor's label: "3 todos · 2 open", "1 todo · all done"; nothing for no todos.
std::optional<std::u16string> countText(const std::vector<Todo>& todos);

} // namespace quillmere::TodoParser
