#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillmere {

// SIGTERM, SIGINT and SIGHUP as a Qt signal: the handler only writes a byte into a pipe, whose read
// end the Qt loop watches, so the quit runs on the main thread like any other. One per process.
class QuitSignals final : public QObject {
    Q_OBJECT

public:
    // Fails with std::system_error when the pipe cannot be made.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillmere
