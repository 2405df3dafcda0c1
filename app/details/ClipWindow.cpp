#include "app/details/ClipWindow.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/LinkLabel.h"
#include "app/details/PageDigestView.h"
#include "app/overview/OverviewHost.h"
#include "app/widgets/CloseShortcut.h"
#include "app/widgets/MarkdownView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

ClipSource ClipSource::of(OverviewHost& host)
{
    return {[&host](std::int64_t id) { return host.clip(id); },
            [&host](std::function<void()> changed) { return host.observe(std::move(changed)); }};
}

ClipWindow::ClipWindow(ClipSource source, std::optional<std::int64_t> clipId, TimeZone zone, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_clipId(clipId)
    , m_zone(std::move(zone))
    , m_column(nullptr)
{
    setObjectName("clipWindow");
    resize(defaultWidth, defaultHeight);
    addCloseShortcut(*this);
    m_column = DetailStyle::scrollingColumn(*this);
    if (m_source.observe)
        m_changes = m_source.observe([this] { rebuild(); });
    rebuild();
}

void ClipWindow::rebuild()
{
    using namespace DetailStyle;
    clear(m_column);
    m_clip = m_clipId && m_source.lookup ? m_source.lookup(*m_clipId) : std::nullopt;
    if (!m_clip) {
        setWindowTitle("Page");
        m_column->setContentsMargins(24, 24, 24, 24);
        m_column->addStretch(1);
        for (QLabel* line : {symbolImage("globe", Font::title2, Tone::secondary),
                             label(QString("Clip Not Found"), Font::title2, Tone::primary, Weight::bold),
                             label(QString("The clip was deleted or matches a private rule."), Font::body,
                                   Tone::secondary)}) {
            line->setAlignment(Qt::AlignCenter);
            m_column->addWidget(line);
        }
        m_column->addStretch(1);
        return;
    }
    const Clip& clip = *m_clip;
    setWindowTitle(qstr(DetailTexts::clipWindowTitle(clip)));

    // A reading column of at most 900 points, centred.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* page = new QWidget;
    page->setMaximumWidth(900);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(12);
    LinkLabel* title = ClipTitleLink::create(clip);
    title->setFont(DetailStyle::font(Font::title2, Weight::bold));
    stack->addWidget(title);
    QLabel* origin = selectableLabel(qstr(clip.url) + "\n" + qstr(DetailTexts::clipDateLine(clip, m_zone)),
                                     Font::callout, Tone::secondary);
    origin->setObjectName("origin");
    stack->addWidget(origin);
    stack->addWidget(divider());
    auto* text = DetailStyle::markdownView();
    text->setObjectName("content");
    text->showMarkdown(qstr(clip.content));
    stack->addWidget(text);
    stack->addStretch(1);
    row->addWidget(page, 100);
    row->addStretch(1);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(row);
}

} // namespace quillmere
