#pragma once

#include "core/base/Subscription.h"
#include "core/base/TimeZone.h"
#include "core/notes/Clip.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace quillmere {

class OverviewHost;

// Where the clip window reads its clip: the lookup (none for a missing, private or unreadable clip)
// and the changes after which it looks again (data, settings).
struct ClipSource {
    std::function<std::optional<Clip>(std::int64_t)> lookup;
    std::function<Subscription(std::function<void()>)> observe;

    static ClipSource of(OverviewHost& host);
};

// One clipped page at reading width: its title as a link to the page, its address and clip times,
// and its text as Markdown. It looks the clip up again after every change, so a deleted clip, or one
// a private rule now hides, turns into "Clip Not Found" at once.
class ClipWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 860;
    static constexpr int defaultHeight = 900;

    // Times are shown in `zone`, the user's.
    ClipWindow(ClipSource source, std::optional<std::int64_t> clipId, TimeZone zone, QWidget* parent = nullptr);

    // The clip shown now; none in the not-found state.
    const std::optional<Clip>& clip() const { return m_clip; }

private:
    void rebuild();

    ClipSource m_source;
    std::optional<std::int64_t> m_clipId;
    TimeZone m_zone;
    std::optional<Clip> m_clip;
    QVBoxLayout* m_column;
    Subscription m_changes;
};

} // namespace quillmere
