#include "app/settings/ConnectionState.h"

#include "core/llm/LLMCompleting.h"
#include "core/llm/LLMConfig.h"
#include "core/settings/Settings.h"

#include <QMetaObject>
#include <QPointer>

namespace quillmere {

ConnectionState::ConnectionState(std::shared_ptr<LLMCompleting> client, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
{
}

// The running test is asked to stop and joined before the object goes.
ConnectionState::~ConnectionState() = default;

void ConnectionState::test(const Settings& settings)
{
    if (m_testing)
        return;
    m_testing = true;
    m_report.reset();
    Q_EMIT changed();
    if (m_test.joinable())
        m_test.join();
    QPointer<ConnectionState> self(this);
    m_test = std::jthread([self, client = m_client, config = LLMConfig(settings)](std::stop_token stop) {
        ConnectionTest::Report report = ConnectionTest::run(config, *client, stop);
        QMetaObject::invokeMethod(
            self.data(), [self, report] { if (self) self->finished(report); }, Qt::QueuedConnection);
    });
}

void ConnectionState::finished(ConnectionTest::Report report)
{
    m_report = std::move(report);
    m_testing = false;
    Q_EMIT changed();
}

std::string ConnectionState::statusText(bool configured) const
{
    if (!configured)
        return "Not configured";
    if (m_testing)
        return "Testing…";
    if (!m_report)
        return "Not tested";
    return m_report->error ? "Connection failed" : "Connected";
}

ConnectionState::Color ConnectionState::statusColor(bool configured) const
{
    if (!configured || m_testing || !m_report)
        return Color::gray;
    return m_report->error ? Color::red : Color::green;
}

} // namespace quillmere
