#include "core/notes/TodoQuery.h"

#include "core/notes/TodoParser.h"
#include "core/notes/Utf16.h"
#include "core/notes/WrittenNote.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/Meeting.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace quillmere {

namespace {

// A group before its todos are parsed, with the text that holds them.
struct SourceText {
    TodoGroup group;
    std::u16string text;
};

} // namespace

TodoQuery::TodoQuery(std::shared_ptr<AppDatabase> db)
    : m_db(std::move(db))
{
}

TodoList TodoQuery::load() const
{
    // LIKE gives "[" no special meaning: only texts that could hold a todo are read. They are parsed
    // after the read, so the reader connection is not held for it.
    std::vector<SourceText> read = m_db->read([](SQLite::Database& connection) {
        std::vector<SourceText> rows;
        SQLite::Statement notes(connection, "SELECT * FROM notes WHERE body LIKE '%[%'");
        while (notes.executeStep()) {
            WrittenNote note = WrittenNote::fromRow(notes);
            rows.push_back(SourceText{TodoGroup{.source = TodoSource::note(note.id),
                                                .title = std::move(note.title),
                                                .time = note.createdAt,
                                                .tzOffset = note.tzOffset,
                                                .todos = {}},
                                      std::move(note.body)});
        }
        SQLite::Statement meetings(connection, "SELECT * FROM meetings WHERE notes LIKE '%[%'");
        while (meetings.executeStep()) {
            const Meeting meeting = Meeting::fromRow(meetings);
            rows.push_back(SourceText{TodoGroup{.source = TodoSource::meeting(meeting.id),
                                                .title = Utf16::fromUtf8(meeting.title),
                                                .time = meeting.startedAt,
                                                .tzOffset = meeting.tzOffset,
                                                .todos = {}},
                                      Utf16::fromUtf8(meeting.notes)});
        }
        return rows;
    });
    std::vector<TodoGroup> groups;
    for (SourceText& row : read) {
        row.group.todos = TodoParser::todos(row.text);
        if (!row.group.todos.empty())
            groups.push_back(std::move(row.group));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const TodoGroup& a, const TodoGroup& b) { return a.time > b.time; });
    return TodoList(std::move(groups));
}

} // namespace quillmere
