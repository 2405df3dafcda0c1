#include "app/details/PagesSection.h"

#include "app/details/ClickableFrame.h"
#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/LinkLabel.h"
#include "app/details/PageDigestView.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/UrlOpening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

PagesSection::PagesSection(OverviewModel& model, QWidget* parent)
    : DetailPane(8, parent)
    , m_model(model)
{
    refresh();
}

void PagesSection::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    const std::vector<Clip>& clips = m_model.clips();
    column.addWidget(symbolLabel("globe", "Pages", Font::title3, Tone::primary, Weight::bold));
    QFrame* list = card();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (const Clip& clip : clips) {
        const std::int64_t id = clip.id;
        const auto& states = m_model.pageDigestStates();
        const PageDigestState state = states.contains(id) ? states.at(id) : PageDigestState{};
        const auto& digests = m_model.pageDigests();
        const std::optional<PageDigest> digest = digests.contains(id) ? std::optional(digests.at(id)) : std::nullopt;

        auto* row = new ClickableFrame([this, id] { m_model.setSelection(OverviewSelection::clip(id)); });
        row->setProperty("clipId", QVariant::fromValue<qint64>(id));
        row->setSelected(m_model.selection() == OverviewSelection::clip(id), 0);
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, row, [this, row, clip](const QPoint& at) {
            QMenu menu;
            menu.addAction("Open in Window", [this, id = clip.id] {
                if (OverviewHost* host = m_model.host())
                    host->openClipWindow(id);
            });
            menu.addAction("Open in Browser", [clip] { openClipURL(clip); });
            menu.exec(row->mapToGlobal(at));
        });
        auto* inner = new QVBoxLayout(row);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        LinkLabel* title = ClipTitleLink::create(clip);
        title->setFont(DetailStyle::font(Font::headline));
        top->addWidget(title, 1);
        if (QPushButton* generate = PageDigestGenerateButton::create(m_model, id, state, digest.has_value(), false))
            top->addWidget(generate);
        inner->addLayout(top);
        QLabel* origin = label(DetailTexts::clipOriginLine(clip, m_model.calendar()), Font::subheadline, Tone::secondary);
        origin->setObjectName("origin");
        inner->addWidget(origin);
        auto* view = new PageDigestView(state, digest, true);
        view->setContentsMargins(4, 0, 0, 0);
        inner->addWidget(view);
        rows->addWidget(row);
        if (id != clips.back().id)
            rows->addWidget(divider());
    }
    column.addWidget(list);
}

} // namespace quillmere
