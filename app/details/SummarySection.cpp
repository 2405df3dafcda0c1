#include "app/details/SummarySection.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/MarkdownView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

SummarySection::SummarySection(OverviewModel& model, OverviewHost& host, QWidget* parent)
    : DetailPane(10, parent)
    , m_model(model)
    , m_host(host)
{
    setObjectName("summarySection");
    refresh();
}

void SummarySection::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    const SummaryService::State state = m_host.summaryState();
    const std::string dayKey = m_model.day().key();
    const std::vector<DaySummary>& versions = m_model.summaries();
    const std::optional<DaySummary> shown = m_model.selectedSummary();
    const bool dayIsEmpty = !m_model.data() || m_model.data()->isEmpty();
    const TimeZone& zone = m_model.calendar();

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(label(QString("Summary"), Font::title3, Tone::primary, Weight::bold));
    if (versions.size() >= 2) {
        auto* picker = new QComboBox;
        picker->setObjectName("summaryVersions");
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (std::size_t i = 0; i < versions.size(); ++i) {
            picker->addItem(qstr(DetailTexts::versionItem(i + 1, versions[i].createdAt, zone)),
                            QVariant::fromValue<qint64>(versions[i].id));
            if (shown && versions[i].id == shown->id)
                picker->setCurrentIndex(static_cast<int>(i));
        }
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            m_model.setSelectedSummaryId(picker->itemData(index).value<qint64>());
        });
        header->addWidget(picker);
    }
    header->addStretch(1);
    const DetailTexts::SummaryButton look = DetailTexts::summaryButton(state, dayKey, !versions.empty(), dayIsEmpty);
    QPushButton* generate = button(qstr(look.title));
    generate->setObjectName("summarize");
    generate->setEnabled(look.enabled);
    generate->setToolTip(qstr(look.help));
    connect(generate, &QPushButton::clicked, this, [this] { m_host.summarize(m_model.day()); });
    header->addWidget(generate);
    column.addLayout(header);

    const DetailTexts::RunLine run =
        DetailTexts::runLine(state, dayKey, shown ? std::optional(shown->id) : std::nullopt);
    QWidget* runWidget = nullptr;
    switch (run.kind) {
    case DetailTexts::RunLine::Kind::progress:
        runWidget = progressLine(qstr(run.text));
        break;
    case DetailTexts::RunLine::Kind::leftOut:
    case DetailTexts::RunLine::Kind::otherDay:
        runWidget = label(run.text, Font::caption, Tone::secondary);
        break;
    case DetailTexts::RunLine::Kind::failure: {
        QLabel* failure = symbolLabel("exclamationmark.triangle.fill", qstr(run.text), Font::body, Tone::red);
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        runWidget = failure;
        break;
    }
    case DetailTexts::RunLine::Kind::none:
        break;
    }
    if (runWidget) {
        runWidget->setObjectName("runLine");
        column.addWidget(runWidget);
    }

    const bool runConcernsDay = state.kind != SummaryService::State::Kind::idle && state.day == dayKey;
    if (shown) {
        const DetailTexts::Coverage covered = DetailTexts::coverage(
            *shown, m_model.isToday(), m_model.data() ? m_model.data()->lastActivity() : std::nullopt, zone);
        QLabel* coverage = label(covered.text, Font::caption, covered.late ? Tone::orange : Tone::secondary);
        coverage->setObjectName("coverage");
        column.addWidget(coverage);
        if (shown->truncated) {
            QLabel* notice = symbolLabel("exclamationmark.triangle.fill",
                                         qstr(DetailTexts::tokenLimitNotice(shown->thinking, "summary")), Font::body,
                                         Tone::orange);
            notice->setObjectName("truncated");
            column.addWidget(notice);
        }
        auto* text = DetailStyle::markdownView();
        text->setObjectName("summaryText");
        text->showMarkdown(qstr(shown->response));
        column.addWidget(text);
    } else if (!runConcernsDay) {
        QLabel* empty = label(QString(dayIsEmpty ? "No activity recorded." : "No summary yet."), Font::body,
                              Tone::secondary);
        empty->setObjectName("noSummary");
        column.addWidget(empty);
    }
}

} // namespace quillmere
