#pragma once

#include <QString>

namespace quillmere {

class MarkdownView;

// The look of digests on the summary page: every heading level drawn alike as a small, semibold,
// upper-case label in the secondary colour, with everything else as the Markdown view draws it.
class MeetingDigestTheme {
public:
    // The rules over the Markdown view's own theme, sized from a text size in points.
    static QString styleSheet(double textPointSize);
    // Lays the theme over the view; before it is given its text.
    static void apply(MarkdownView& view);
};

} // namespace quillmere
