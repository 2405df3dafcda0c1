#pragma once

#include "core/digests/PageDigest.h"
#include "core/digests/PageDigestState.h"
#include "core/notes/Clip.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace quillmere {

class LinkLabel;
class OverviewModel;

// A page digest's state line and, when one is stored, its text; `digestTheme` for the summary page.
class PageDigestView final : public QWidget {
    Q_OBJECT

public:
    PageDigestView(const PageDigestState& state, const std::optional<PageDigest>& digest, bool digestTheme,
                   QWidget* parent = nullptr);
};

// "Generate" or "Regenerate" for a clip's page digest; none while a digest may not be asked for.
class PageDigestGenerateButton {
public:
    static QPushButton* create(OverviewModel& model, std::int64_t clipId, const PageDigestState& state,
                               bool hasDigest, bool prominent);
};

// A clip's title (its URL when untitled) as a link to the page; only a web address is opened.
class ClipTitleLink {
public:
    static LinkLabel* create(const Clip& clip);
};

} // namespace quillmere
