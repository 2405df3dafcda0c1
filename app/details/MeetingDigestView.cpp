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
    if (state.kind != MeetingDigestState::Kind::waiting)
        return DigestBlock::stateLine(state, "Stale \u2014 the meeting changed since this digest was written");
    QLabel* line = symbolLabel("hourglass", "Waiting for the grace period or the notes window", Font::caption,
                               Tone::secondary);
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
    column->addWidget(new DigestBlock(stateLine(state), DigestBlock::textOf(digest),
                                      state.kind == MeetingDigestState::Kind::stale, digestTheme));
}

QPushButton* DigestGenerateButton::create(OverviewModel& model, std::int64_t meetingId,
                                          const MeetingDigestState& state, bool hasDigest, bool prominent)
{
    if (!state.allowsGenerate())
        return nullptr;
    return DigestBlock::generateButton(model, hasDigest, prominent,
                                       [&model, meetingId] { model.generateDigest(meetingId); });
}

} // namespace quillmere
