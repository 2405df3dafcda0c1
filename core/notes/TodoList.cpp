#include "core/notes/TodoList.h"

#include <algorithm>

namespace quillmere {

TodoList::TodoList(std::vector<TodoGroup> groups)
    : m_groups(std::move(groups))
{
}

std::vector<TodoGroup> TodoList::groups(const InstantRange& range) const
{
    std::vector<TodoGroup> inRange;
    std::copy_if(m_groups.begin(), m_groups.end(), std::back_inserter(inRange),
                 [&](const TodoGroup& group) { return range.contains(group.time); });
    std::stable_sort(inRange.begin(), inRange.end(),
                     [](const TodoGroup& a, const TodoGroup& b) { return a.time < b.time; });
    return inRange;
}

int TodoList::openCount() const
{
    int open = 0;
    for (const TodoGroup& group : m_groups)
        open += static_cast<int>(std::count_if(group.todos.begin(), group.todos.end(),
                                               [](const Todo& todo) { return !todo.done; }));
    return open;
}

} // namespace quillmere
