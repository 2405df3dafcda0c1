#pragma once

#include "core/base/Time.h"
#include "core/notes/Todo.h"
#include "core/notes/TodoSource.h"

#include <string>
#include <vector>

namespace quillmere {

// The todos of one note or meeting, with what the todo list shows of their source.
struct TodoGroup {
    TodoSource source;
    std::u16string title; // as stored, may be empty
    Instant time;         // the note's creation or the meeting's start
    int tzOffset = 0;     // stored with the row
    std::vector<Todo> todos; // in text order; never empty in a loaded list

    friend bool operator==(const TodoGroup&, const TodoGroup&) = default;
};

} // namespace quillmere
