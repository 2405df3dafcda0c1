#include "app/settings/PrivatePaneModel.h"

#include "core/day/ActivityAggregator.h"
#include "core/settings/SettingsStore.h"

#include <QString>

#include <algorithm>

namespace quillmere {

namespace {

std::string trimmedLower(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n\v\f");
    return QString::fromStdString(text.substr(begin, end - begin + 1)).toLower().toStdString();
}

} // namespace

PrivatePaneModel::PrivatePaneModel(SettingsStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

const std::vector<PrivateRule>& PrivatePaneModel::rules() const { return m_store.settings().privateRules; }

void PrivatePaneModel::setDomain(std::string text)
{
    m_domain = std::move(text);
    Q_EMIT changed();
}

void PrivatePaneModel::setTitle(std::string text)
{
    m_title = std::move(text);
    Q_EMIT changed();
}

void PrivatePaneModel::setApp(std::optional<AppChoice> app)
{
    m_app = std::move(app);
    Q_EMIT changed();
}

std::string PrivatePaneModel::appMenuTitle() const { return m_app ? m_app->name : "Any app"; }

PrivateRule PrivatePaneModel::candidateRule() const
{
    std::optional<std::string> bundleId;
    std::optional<std::string> appName;
    if (m_app) {
        bundleId = m_app->bundleId;
        appName = m_app->name;
    }
    return PrivateRule(Uuid::random(), bundleId, appName, normalizedDomain(m_domain), m_title);
}

void PrivatePaneModel::addRule()
{
    PrivateRule rule = candidateRule();
    if (!rule.hasCondition())
        return;
    m_store.update([&rule](Settings& settings) { settings.privateRules.push_back(rule); });
    m_domain.clear();
    m_title.clear();
    m_app.reset();
    Q_EMIT changed();
}

void PrivatePaneModel::deleteRule(const Uuid& id)
{
    m_store.update([&id](Settings& settings) {
        std::erase_if(settings.privateRules, [&id](const PrivateRule& rule) { return rule.id == id; });
    });
    Q_EMIT changed();
}

std::string PrivatePaneModel::normalizedDomain(const std::string& text)
{
    const std::string lower = trimmedLower(text);
    std::string host;
    if (lower.find("://") != std::string::npos) {
        host = ActivityAggregator::domain(lower).value_or("");
        return host;
    }
    const auto begin = lower.find_first_not_of('/');
    if (begin == std::string::npos)
        return {};
    const auto end = lower.find('/', begin);
    host = lower.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (host.starts_with("www."))
        host.erase(0, 4);
    return host;
}

} // namespace quillmere
