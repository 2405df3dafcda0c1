#pragma once

#include <QString>

namespace quillmere {

// The title a note's or a meeting's notes window shows for the text in its title line.
class NoteWindowTitle {
public:
    // `title` trimmed of spaces and tabs; `untitled` when nothing is left.
    static QString of(const QString& title, const QString& untitled);
};

} // namespace quillmere
