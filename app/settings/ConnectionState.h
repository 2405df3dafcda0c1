#pragma once

#include "core/capture/ConnectionTest.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quillmere {

class LLMCompleting;
struct Settings;

// The application's one record of the model server test, shown by the Model pane (which starts it)
// and by the welcome window. Main thread; the test itself runs on a thread of its own.
class ConnectionState final : public QObject {
    Q_OBJECT

public:
    enum class Color { gray, red, green };

    explicit ConnectionState(std::shared_ptr<LLMCompleting> client, QObject* parent = nullptr);
    ~ConnectionState() override;

    bool testing() const { return m_testing; }
    const std::optional<ConnectionTest::Report>& report() const { return m_report; }

    // Tests the server, model and key of `settings` as they are now; ignored while a test runs.
    void test(const Settings& settings);
    std::string statusText(bool configured) const;
    Color statusColor(bool configured) const;

Q_SIGNALS:
    // Only for a real change.
    void changed();

private:
    void finished(ConnectionTest::Report report);

    std::shared_ptr<LLMCompleting> m_client;
    bool m_testing = false;
    std::optional<ConnectionTest::Report> m_report;
    std::jthread m_test;
};

} // namespace quillmere
