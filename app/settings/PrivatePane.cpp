#include "app/settings/PrivatePane.h"

#include "app/widgets/PrivateRuleLabel.h"
#include "app/widgets/QtText.h"
#include "core/settings/SettingsStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmere {

PrivatePane::PrivatePane(SettingsStore& store, std::function<std::vector<AppChoice>()> running,
                         std::function<std::vector<AppChoice>()> installed, QWidget* parent)
    : PaneForm(SettingsPane::privacy, parent)
    , m_model(store)
    , m_running(std::move(running))
    , m_installed(std::move(installed))
    , m_app(new QPushButton)
    , m_domain(new QLineEdit)
    , m_title(new QLineEdit)
    , m_add(new QPushButton("Add Rule"))
{
    m_rules = addFreeSection("Rules", "Matching activity still counts in the overview. It is never sent to the model: "
                                      "it is left out of the summary log, and matching screenshots are not analysed.");
    QFormLayout* add = addSection("Add a rule", "A domain also covers its subdomains. With several set, a window must "
                                                "match all of them.");
    // A push button with a menu sizes itself to its title and arrow; the form must not squeeze it.
    m_app->setMenu(new QMenu(m_app));
    m_app->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    add->addRow("App", m_app);
    m_domain->setPlaceholderText("shop.example.com");
    m_title->setPlaceholderText("Netflix");
    add->addRow("Domain", m_domain);
    add->addRow("Title contains", m_title);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    add->addRow(buttons);

    connect(m_app->menu(), &QMenu::aboutToShow, this, &PrivatePane::buildMenu);
    connect(m_domain, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setDomain(stdText(text)); });
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setTitle(stdText(text)); });
    connect(m_add, &QPushButton::clicked, &m_model, &PrivatePaneModel::addRule);
    connect(&m_model, &PrivatePaneModel::changed, this, &PrivatePane::refresh);
    m_observation = store.observe([this](const std::shared_ptr<const Settings>&) { refresh(); });
    refresh();
}

void PrivatePane::buildMenu()
{
    QMenu* menu = m_app->menu();
    menu->clear();
    connect(menu->addAction("Any app"), &QAction::triggered, this, [this] { m_model.setApp(std::nullopt); });
    menu->addSeparator();
    menu->addSection("Running");
    for (const AppChoice& choice : m_running()) {
        QAction* action = menu->addAction(qText(choice.name));
        connect(action, &QAction::triggered, this, [this, choice] { m_model.setApp(choice); });
    }
    menu->addSeparator();
    connect(menu->addAction("Choose…"), &QAction::triggered, this, &PrivatePane::chooseInstalled);
}

void PrivatePane::chooseInstalled()
{
    const std::vector<AppChoice> apps = m_installed();
    QStringList names;
    for (const AppChoice& choice : apps)
        names << qText(choice.name);
    bool ok = false;
    const QString picked = QInputDialog::getItem(this, "Choose an App", "Installed applications", names, 0, false, &ok);
    if (!ok)
        return;
    const auto index = names.indexOf(picked);
    if (index >= 0)
        m_model.setApp(apps.at(static_cast<std::size_t>(index)));
}

void PrivatePane::refresh()
{
    clearLayout(m_rules);
    if (m_model.rules().empty()) {
        m_rules->addWidget(secondaryLabel("No rules yet. Right-click an entry in the overview's Activity list, or an app "
                                          "or domain in the Apps view, to mark it as private."));
    }
    for (const PrivateRule& rule : m_model.rules()) {
        auto* row = new QWidget;
        row->setObjectName("rule");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new PrivateRuleLabel(rule), 1);
        auto* remove = new QToolButton;
        remove->setIcon(QIcon::fromTheme("user-trash"));
        remove->setText("Delete");
        remove->setToolTip("Delete rule");
        remove->setAccessibleName("Delete rule");
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, id = rule.id] { m_model.deleteRule(id); });
        line->addWidget(remove);
        m_rules->addWidget(row);
    }
    m_app->setText(qText(m_model.appMenuTitle()));
    if (m_domain->text() != qText(m_model.domain()))
        m_domain->setText(qText(m_model.domain()));
    if (m_title->text() != qText(m_model.title()))
        m_title->setText(qText(m_model.title()));
    m_add->setEnabled(m_model.canAdd());
}

} // namespace quillmere
