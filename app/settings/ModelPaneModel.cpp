#include "app/settings/ModelPaneModel.h"

#include "core/base/UrlHost.h"
#include "core/llm/LLMConfig.h"
#include "core/settings/SettingsStore.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace quillmere {

namespace {

bool isThisMachine(const std::string& host)
{
    std::string name = host;
    if (name.size() > 1 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (const auto comparable = comparableHost(name)) {
        if (*comparable == "localhost" || comparable->ends_with(".localhost"))
            return true;
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, name.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

ModelPaneModel::ModelPaneModel(SettingsStore& store, ConnectionState& connection, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_connection(connection)
{
    connect(&m_connection, &ConnectionState::changed, this, &ModelPaneModel::changed);
}

ModelPaneModel::~ModelPaneModel()
{
    storeEditedKey();
}

const Settings& ModelPaneModel::settings() const { return m_store.settings(); }

bool ModelPaneModel::configured() const { return LLMConfig(settings()).isConfigured(); }

std::string ModelPaneModel::statusText() const { return m_connection.statusText(configured()); }

ConnectionState::Color ModelPaneModel::statusColor() const { return m_connection.statusColor(configured()); }

bool ModelPaneModel::canTest() const { return configured() && !m_connection.testing(); }

void ModelPaneModel::test()
{
    finishAPIKey();
    if (canTest())
        m_connection.test(settings());
}

std::vector<ModelPaneModel::Line> ModelPaneModel::details() const
{
    using Style = Line::Style;
    if (!configured())
        return {{"Enter the server's base URL below.", Style::secondary}};
    if (m_connection.testing())
        return {};
    const auto& report = m_connection.report();
    if (!report)
        return {{"Run Test Connection to check the server.", Style::secondary}};
    std::vector<Line> lines;
    if (report->error) {
        lines.push_back({*report->error, Style::error});
    } else {
        std::string summary = settings().llmModel;
        if (report->duration) {
            if (!summary.empty())
                summary += " · ";
            summary += "replied in " + durationText(*report->duration);
        }
        if (!summary.empty())
            lines.push_back({summary, Style::secondary});
        if (report->reply)
            lines.push_back({*report->reply, Style::reply});
    }
    if (report->hint)
        lines.push_back({*report->hint, Style::hint});
    return lines;
}

void ModelPaneModel::setBaseURL(const std::string& text)
{
    m_store.update([&text](Settings& settings) { settings.llmBaseURL = text; });
    Q_EMIT changed();
}

void ModelPaneModel::setModel(const std::string& text)
{
    m_store.update([&text](Settings& settings) { settings.llmModel = text; });
    Q_EMIT changed();
}

void ModelPaneModel::editAPIKey(const std::string& text)
{
    if (m_editedKey == text)
        return;
    m_editedKey = text;
    Q_EMIT changed();
}

void ModelPaneModel::finishAPIKey()
{
    if (storeEditedKey())
        Q_EMIT changed();
}

bool ModelPaneModel::storeEditedKey()
{
    if (!m_editedKey)
        return false;
    const std::string key = std::move(*m_editedKey);
    m_editedKey.reset();
    m_store.update([&key](Settings& settings) { settings.llmAPIKey = key; });
    return true;
}

std::string ModelPaneModel::apiKey() const
{
    return m_editedKey.value_or(settings().llmAPIKey);
}

std::optional<std::string> ModelPaneModel::keyWarning() const
{
    if (sendsKeyInTheClear(settings().llmBaseURL, apiKey()))
        return std::string(plainHttpText);
    if (m_store.apiKeyInMemoryOnly())
        return std::string(m_store.keyWriteUnanswered() ? unansweredText : inMemoryOnlyText);
    return std::nullopt;
}

bool ModelPaneModel::keyBeingRead() const
{
    return m_store.keyBeingRead();
}

std::string_view ModelPaneModel::keyPlaceholder() const
{
    return keyBeingRead() ? keyBeingReadPlaceholderText : keyPlaceholderText;
}

bool ModelPaneModel::sendsKeyInTheClear(const std::string& baseURL, const std::string& apiKey)
{
    if (apiKey.empty())
        return false;
    const std::string trimmed = LLMConfig(baseURL, "", "").trimmedBaseURL();
    const QUrl url(QString::fromStdString(trimmed));
    if (url.scheme().compare("http", Qt::CaseInsensitive) != 0)
        return false;
    const auto host = urlHost(trimmed);
    return !host || !isThisMachine(*host);
}

std::string ModelPaneModel::durationText(std::chrono::nanoseconds duration)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    const auto seconds = milliseconds / 1000;
    const auto rest = milliseconds % 1000;
    std::string text;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal added before a temporary.
    if (seconds > 0) {
        text += std::to_string(seconds);
        text += " s";
    }
    if (rest > 0 || seconds == 0) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(rest);
        text += " ms";
    }
    return text;
}

} // namespace quillmere
