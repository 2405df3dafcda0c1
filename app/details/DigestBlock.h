#pragma once

#include <QWidget>

#include <optional>
#include <string>

namespace quillmere {

// The common shape of a meeting's and a page's digest: the state line, then, when a digest is
// stored, the notice of a reply cut at its token limit and the Markdown text (dimmed when stale).
class DigestBlock final : public QWidget {
    Q_OBJECT

public:
    struct Text {
        std::string response;
        bool thinking = false;
        bool truncated = false;
    };

    // `stateLine` may be null (nothing to say); `digestTheme` draws headings as small labels.
    DigestBlock(QWidget* stateLine, const std::optional<Text>& digest, bool stale, bool digestTheme,
                QWidget* parent = nullptr);
};

} // namespace quillmere
