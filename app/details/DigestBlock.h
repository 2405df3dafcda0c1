#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QPushButton;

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

    // The text of a stored meeting or page digest.
    template <class Digest>
    static std::optional<Text> textOf(const std::optional<Digest>& digest)
    {
        if (!digest)
            return std::nullopt;
        return Text{digest->response, digest->thinking, digest->truncated};
    }

    // The state line for the states a meeting's and a page's digest share (null for the others);
    // `staleText` is the whole line for a stale digest.
    template <class State>
    static QWidget* stateLine(const State& state, const char* staleText)
    {
        using Kind = typename State::Kind;
        switch (state.kind) {
        case Kind::queued:
            return sharedStateLine(Shared::queued, staleText, state.message);
        case Kind::generating:
            return sharedStateLine(Shared::generating, staleText, state.message);
        case Kind::stale:
            return sharedStateLine(Shared::stale, staleText, state.message);
        case Kind::none:
            return sharedStateLine(Shared::none, staleText, state.message);
        case Kind::failed:
            return sharedStateLine(Shared::failed, staleText, state.message);
        default:
            return nullptr;
        }
    }

    // "Generate" or "Regenerate" (a bordered button when `prominent`, else a link) that calls `generate`.
    static QPushButton* generateButton(QObject& context, bool hasDigest, bool prominent,
                                       std::function<void()> generate);

private:
    enum class Shared { queued, generating, stale, none, failed };

    static QWidget* sharedStateLine(Shared kind, const char* staleText, const std::string& message);
};

} // namespace quillmere
