#include "app/notes/NoteWindowTitle.h"

namespace quillmere {

QString NoteWindowTitle::of(const QString& title, const QString& untitled)
{
    qsizetype start = 0;
    qsizetype end = title.size();
    while (start < end && (title[start] == u' ' || title[start] == u'\t'))
        ++start;
    while (end > start && (title[end - 1] == u' ' || title[end - 1] == u'\t'))
        --end;
    return start == end ? untitled : title.mid(start, end - start);
}

} // namespace quillmere
