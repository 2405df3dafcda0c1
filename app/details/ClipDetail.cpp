#include "app/details/ClipDetail.h"

#include "app/details/ConfirmedDelete.h"
#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/DigestVersionsHeader.h"
#include "app/details/Facts.h"
#include "app/details/LinkLabel.h"
#include "app/details/PageDigestView.h"
#include "app/overview/ClockTime.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

ClipDetail::ClipDetail(OverviewModel& model, std::int64_t clipId, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
    , m_id(clipId)
    , m_delete(*this,
               {"Delete Clip", "Delete this clip?", "The clip and its digests are deleted.",
                "The clip could not be deleted."},
               [this] { return m_model.deleteClip(m_id); })
{
    refresh();
}

void ClipDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    // Among the model's clips, so a private clip never shows.
    const auto& clips = m_model.clips();
    const auto found = std::find_if(clips.begin(), clips.end(), [this](const Clip& clip) { return clip.id == m_id; });
    if (found == clips.end())
        return;
    const Clip& clip = *found;
    const TimeZone& zone = m_model.calendar();

    column.addWidget(symbolLabel("globe", "Page", Font::callout, Tone::secondary, Weight::semibold));
    LinkLabel* title = ClipTitleLink::create(clip);
    title->setFont(DetailStyle::font(Font::title3, Weight::bold));
    column.addWidget(title);
    std::vector<Facts::Row> rows{{"URL", clip.url}, {"Clipped", formatClockTime(clip.firstClippedAt, zone)}};
    if (clip.wasUpdated())
        rows.emplace_back("Updated", formatClockTime(clip.clippedAt, zone));
    column.addWidget(new Facts(rows));
    column.addWidget(divider());

    const auto& states = m_model.pageDigestStates();
    const PageDigestState state = states.contains(m_id) ? states.at(m_id) : PageDigestState{};
    const std::vector<PageDigest> versions =
        m_model.pageDigests().contains(m_id) ? m_model.pageDigestVersions(m_id) : std::vector<PageDigest>{};
    const auto shown = DetailTexts::shownVersion(versions, m_selectedId);
    DigestVersionsHeader::add(column, versions, shown.version,
                              PageDigestGenerateButton::create(m_model, m_id, state, !versions.empty(), true), zone,
                              [this](std::int64_t id) {
                                  m_selectedId = id;
                                  refresh();
                              });
    column.addWidget(new PageDigestView(shown.isLatest ? state : PageDigestState{PageDigestState::Kind::ready, {}},
                                        shown.version, false));
    column.addWidget(divider());

    auto* content = new QHBoxLayout;
    content->addWidget(label(QString("Content"), Font::headline));
    content->addStretch();
    QPushButton* window = button("Open in Window");
    connect(window, &QPushButton::clicked, this, [this] {
        if (OverviewHost* host = m_model.host())
            host->openClipWindow(m_id);
    });
    content->addWidget(window);
    column.addLayout(content);
    auto* text = DetailStyle::markdownView();
    text->setObjectName("content");
    text->showMarkdown(qstr(clip.content));
    column.addWidget(text);

    m_delete.addTo(column);
}

} // namespace quillmere
