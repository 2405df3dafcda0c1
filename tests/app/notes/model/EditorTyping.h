#pragma once

#include "app/notes/NoteEditorController.h"

#include <QString>

namespace quillmere::test {

// Types `text` at the caret one character at a time (a surrogate pair as one character), as the text
// view reports keystrokes.
inline void type(NoteEditorController& editor, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int at = editor.cursor();
        editor.userEdited(at, 0, character, at + static_cast<int>(length), at + static_cast<int>(length));
        i += length;
    }
}

// Backspace at the caret (one UTF-16 unit).
inline void backspace(NoteEditorController& editor)
{
    const int at = editor.cursor();
    editor.userEdited(at - 1, 1, QString(), at - 1, at - 1);
}

} // namespace quillmere::test
