#include "app/details/SummaryDetail.h"

#include "app/details/DetailStyle.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

SummaryDetail::SummaryDetail(OverviewModel& model, QWidget* parent)
    : DetailPane(12, parent)
    , m_model(model)
{
    refresh();
}

void SummaryDetail::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    column.addWidget(symbolLabel("text.alignleft", "Day summary \u00b7 " + qstr(m_model.day().shortTitle()),
                                 Font::callout, Tone::secondary, Weight::semibold));
    if (m_model.summaries().empty())
        return;
    auto* text = DetailStyle::markdownView();
    text->setObjectName("summaryText");
    text->showMarkdown(qstr(m_model.summaries().back().response));
    column.addWidget(text);
}

} // namespace quillmere
