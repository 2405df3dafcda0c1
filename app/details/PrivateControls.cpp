#include "app/details/PrivateControls.h"

#include "app/details/DetailStyle.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "app/widgets/PrivateRuleLabel.h"
#include "core/day/ActivityAggregator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

PrivateControls::PrivateControls(OverviewModel& model, ForegroundState state, QWidget* parent)
    : DetailPane(8, parent)
    , m_model(model)
    , m_state(std::move(state))
{
    if (OverviewHost* host = m_model.host())
        m_changes = host->observe([this] { refresh(); });
    refresh();
}

void PrivateControls::build(QVBoxLayout& column)
{
    using namespace DetailStyle;
    const PrivateRules rules = m_model.privateRules();
    const bool isPrivate = rules.matches(m_state);
    const std::optional<std::string> domain = ActivityAggregator::domain(m_state.url);
    const std::optional<PrivateRule> appRule = m_model.appRule(m_state.bundleId);
    const std::vector<PrivateRule> domainRules = m_model.domainRules(m_state);

    column.addWidget(divider());
    QLabel* status = isPrivate ? symbolLabel("lock.fill", "Private", Font::headline, Tone::primary)
                               : symbolLabel("lock.open", "Included in the summary", Font::headline, Tone::primary);
    status->setObjectName("privateStatus");
    column.addWidget(status);

    auto* appToggle = new QCheckBox("Mark app as private");
    appToggle->setChecked(appRule.has_value());
    connect(appToggle, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setPrivate(on, m_state.bundleId, m_state.appName);
        refresh();
    });
    column.addWidget(appToggle);

    if (domain) {
        auto* domainToggle = new QCheckBox("Mark " + qstr(*domain) + " as private");
        domainToggle->setChecked(!domainRules.empty());
        connect(domainToggle, &QCheckBox::clicked, this, [this, domain = *domain](bool on) {
            m_model.setPrivate(on, domain);
            refresh();
        });
        column.addWidget(domainToggle);
    }

    for (const PrivateRule& rule : rules.matching(m_state)) {
        if (appRule && rule.id == appRule->id)
            continue;
        if (std::find(domainRules.begin(), domainRules.end(), rule) != domainRules.end())
            continue;
        auto* row = new QHBoxLayout;
        auto* described = new PrivateRuleLabel(rule);
        described->setFont(DetailStyle::font(Font::callout));
        row->addWidget(described, 1);
        QPushButton* remove = button("Remove");
        connect(remove, &QPushButton::clicked, this, [this, id = rule.id] {
            m_model.removeRule(id);
            refresh();
        });
        row->addWidget(remove);
        column.addLayout(row);
    }

    column.addWidget(label(QString("Private activity counts here but is left out of the summary log; its "
                                   "screenshots are not analysed."),
                           Font::caption, Tone::secondary));
}

} // namespace quillmere
