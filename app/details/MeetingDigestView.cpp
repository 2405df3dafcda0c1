#include "app/details/MeetingDigestView.h"

#include "app/details/DetailStyle.h"
#include "app/details/DigestBlock.h"
#include "app/overview/OverviewModel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QWidget* stateLine(const MeetingDigestState& state)
{
    using namespace DetailStyle;
    using Kind = MeetingDigestState::Kind;
    QWidget* line = nullptr;
    switch (state.kind) {
    case Kind::waiting:
        line = symbolLabel("hourglass", "Waiting for the grace period or the notes window", Font::caption,
                           Tone::secondary);
        break;
    case Kind::queued:
        line = symbolLabel("hourglass", "Digest queued", Font::caption, Tone::secondary);
        break;
    case Kind::generating:
        line = progressLine(QString::fromUtf8("Writing digest\u2026"));
        break;
    case Kind::stale:
        line = symbolLabel("exclamationmark.circle", "Stale \u2014 the meeting changed since this digest was written",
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
    case Kind::inProgress:
    case Kind::ready:
        break;
    }
    if (line)
        line->setObjectName("digestState");
    return line;
}

} // namespace

MeetingDigestView::MeetingDigestView(const MeetingDigestState& state, const std::optional<MeetingDigest>& digest,
                                     bool digestTheme, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::optional<DigestBlock::Text> text;
    if (digest)
        text = DigestBlock::Text{digest->response, digest->thinking, digest->truncated};
    column->addWidget(new DigestBlock(stateLine(state), text, state.kind == MeetingDigestState::Kind::stale, digestTheme));
}

QPushButton* DigestGenerateButton::create(OverviewModel& model, std::int64_t meetingId,
                                          const MeetingDigestState& state, bool hasDigest, bool prominent)
{
    using namespace DetailStyle;
    if (!state.allowsGenerate())
        return nullptr;
    QPushButton* generate =
        button(hasDigest ? "Regenerate" : "Generate", prominent ? ButtonLook::bordered : ButtonLook::link);
    generate->setObjectName("generateDigest");
    QObject::connect(generate, &QPushButton::clicked, &model, [&model, meetingId] { model.generateDigest(meetingId); });
    return generate;
}

} // namespace quillmere
