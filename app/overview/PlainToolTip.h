#pragma once

#include <QString>

namespace quillmere {

// A tooltip that shows outside text as written. Qt reads a tooltip as rich text when it looks like
// markup, so the text is escaped and marked as rich text itself: tags in a title stay visible text.
inline QString plainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace quillmere
