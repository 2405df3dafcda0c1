#include "app/details/PageDigestView.h"

#include "app/details/DetailStyle.h"
#include "app/details/DigestBlock.h"
#include "app/details/DetailTexts.h"
#include "app/details/LinkLabel.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/UrlOpening.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

PageDigestView::PageDigestView(const PageDigestState& state, const std::optional<PageDigest>& digest, bool digestTheme,
                               QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* line = DigestBlock::stateLine(state, "Stale \u2014 the page was clipped again with other content");
    column->addWidget(
        new DigestBlock(line, DigestBlock::textOf(digest), state.kind == PageDigestState::Kind::stale, digestTheme));
}

QPushButton* PageDigestGenerateButton::create(OverviewModel& model, std::int64_t clipId, const PageDigestState& state,
                                              bool hasDigest, bool prominent)
{
    if (!state.allowsGenerate())
        return nullptr;
    return DigestBlock::generateButton(model, hasDigest, prominent,
                                       [&model, clipId] { model.generatePageDigest(clipId); });
}

LinkLabel* ClipTitleLink::create(const Clip& clip)
{
    using namespace DetailStyle;
    auto* link = new LinkLabel(qstr(DetailTexts::clipHeading(clip)), [clip] { openClipURL(clip); });
    link->setObjectName("clipTitle");
    link->setToolTip(qstr(clip.url));
    return link;
}

} // namespace quillmere
