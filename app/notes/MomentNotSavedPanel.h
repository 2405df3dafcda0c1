#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;
class QScreen;

namespace quillmere {

// In the note panel's place after a marked moment that could not be saved: says so and why, where the
// panel would ask for the note, and takes the keyboard as the panel does, so that the note typed for
// the moment reaches no other window. Esc, Return or Enter close it, and so do a few seconds without
// a key.
class MomentNotSavedPanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString hint = QStringLiteral("Nothing typed here is kept.  Esc closes");
    static constexpr std::chrono::milliseconds quietTime{6000};

    // "Could not save this moment: " and the reason.
    static QString messageFor(const QString& reason);

    // Placed as the note panel on `screen` (the primary screen when null). Not shown yet.
    MomentNotSavedPanel(QScreen* screen, const QString& reason, std::chrono::milliseconds closeAfter = quietTime);

    QString message() const;
    // Shows the panel in front with the keyboard.
    void present();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_message;
    QTimer m_quiet;
};

} // namespace quillmere
