#pragma once

#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestState.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace quillmere {

class OverviewModel;

// A meeting digest's state line and, when one is stored, its text; `digestTheme` for the summary page.
class MeetingDigestView final : public QWidget {
    Q_OBJECT

public:
    MeetingDigestView(const MeetingDigestState& state, const std::optional<MeetingDigest>& digest, bool digestTheme,
                      QWidget* parent = nullptr);
};

// "Generate" or "Regenerate" for a meeting's digest; none while a digest may not be asked for.
class DigestGenerateButton {
public:
    static QPushButton* create(OverviewModel& model, std::int64_t meetingId, const MeetingDigestState& state,
                               bool hasDigest, bool prominent);
};

} // namespace quillmere
