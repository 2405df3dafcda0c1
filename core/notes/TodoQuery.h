#pragma once

#include "core/notes/TodoList.h"

#include <memory>

namespace quillmere {

class AppDatabase;

// Builds the list of all todos, across written notes and meeting notes, from one database read.
class TodoQuery {
public:
    explicit TodoQuery(std::shared_ptr<AppDatabase> db);

    // The groups of every note and meeting whose text holds a todo, newest first; a note and a meeting
    // of the same time keep the note first. Database errors pass on; nothing is returned in part.
    TodoList load() const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
