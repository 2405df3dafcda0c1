#pragma once

#include "core/base/InstantRange.h"
#include "core/notes/TodoGroup.h"

#include <vector>

namespace quillmere {

// A snapshot of every todo across notes and meeting notes, grouped by source.
class TodoList {
public:
    TodoList() = default;
    explicit TodoList(std::vector<TodoGroup> groups);

    // Newest first.
    const std::vector<TodoGroup>& groups() const { return m_groups; }
    // The groups whose time lies in the range (start included, end excluded), oldest first; groups of
    // equal time keep their order.
    std::vector<TodoGroup> groups(const InstantRange& range) const;
    // The todos not done, over all groups.
    int openCount() const;

    friend bool operator==(const TodoList&, const TodoList&) = default;

private:
    std::vector<TodoGroup> m_groups;
};

} // namespace quillmere
