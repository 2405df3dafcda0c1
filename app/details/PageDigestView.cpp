#include "app/details/PageDigestView.h"

#include "app/details/DetailStyle.h"
#include "app/details/DigestBlock.h"
#include "app/details/DetailTexts.h"
#include "app/details/LinkLabel.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/UrlOpening.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QWidget* stateLine(const PageDigestState& state)
{
    using namespace DetailStyle;
    using Kind = PageDigestState::Kind;
    QWidget* line = nullptr;
    switch (state.kind) {
    case Kind::queued:
        line = symbolLabel("hourglass", "Digest queued", Font::caption, Tone::secondary);
        break;
    case Kind::generating:
        line = progressLine(QString::fromUtf8("Writing digest\u2026"));
        break;
    case Kind::stale:
        line = symbolLabel("exclamationmark.circle", "Stale \u2014 the page was clipped again with other content",
                           Font::caption, Tone::orange);
        break;
    case Kind::none:
        line = label(QString("No digest"), Font::caption, Tone::secondary);
        break;
    case Kind::failed: {
        QLabel* failure = symbolLabel("exclamationmark.triangle.fill", qstr(state.message), Font::caption, Tone::red);
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line = failure;
        break;
    }
    case Kind::ready:
        break;
    }
    if (line)
        line->setObjectName("digestState");
    return line;
}

} // namespace

PageDigestView::PageDigestView(const PageDigestState& state, const std::optional<PageDigest>& digest, bool digestTheme,
                               QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::optional<DigestBlock::Text> text;
    if (digest)
        text = DigestBlock::Text{digest->response, digest->thinking, digest->truncated};
    column->addWidget(new DigestBlock(stateLine(state), text, state.kind == PageDigestState::Kind::stale, digestTheme));
}

QPushButton* PageDigestGenerateButton::create(OverviewModel& model, std::int64_t clipId, const PageDigestState& state,
                                              bool hasDigest, bool prominent)
{
    using namespace DetailStyle;
    if (!state.allowsGenerate())
        return nullptr;
    QPushButton* generate =
        button(hasDigest ? "Regenerate" : "Generate", prominent ? ButtonLook::bordered : ButtonLook::link);
    generate->setObjectName("generateDigest");
    QObject::connect(generate, &QPushButton::clicked, &model, [&model, clipId] { model.generatePageDigest(clipId); });
    return generate;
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
