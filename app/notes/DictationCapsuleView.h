#pragma once

#include "core/base/Time.h"

#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QProgressBar;

namespace quillmere {

class DictationStatus;
class LevelBarsView;

// The capsule that floats over the bottom of a note editor. While a dictation runs: the microphone
// level, the time since it started and what the recogniser is doing, then the buttons to switch the
// language, cancel and finish; while it finishes, "Finishing…" with only Cancel still working. After
// a dictation that inserted nothing: its message. Otherwise hidden. It keeps nothing of its own.
class DictationCapsuleView final : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> onSwitch;
        std::function<void()> onCancel;
        std::function<void()> onDone;
    };

    DictationCapsuleView(DictationStatus& status, Callbacks callbacks, std::function<Instant()> clock,
                         QWidget* parent = nullptr);

    LevelBarsView* levelBars() const { return m_levelBars; }
    QLabel* elapsedLabel() const { return m_elapsed; }
    QLabel* phaseLabel() const { return m_phase; }
    QLabel* finishingLabel() const { return m_finishing; }
    QAbstractButton* switchButton() const { return m_switch; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    QAbstractButton* doneButton() const { return m_done; }
    QLabel* messageLabel() const { return m_message; }
    // Whether the message (not the controls) is shown.
    bool showsMessage() const { return m_showsMessage; }
    // The key hints the buttons show at the present width ("Ctrl+L", "esc", "Ctrl+D" while it has room).
    QStringList shownKeyHints() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The capsule changed what it shows, and with it its size.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Drops the key hints the width has no room for, and gives the phase text its whole width, or what
    // is left of a capsule too narrow for it.
    void fitControls();
    std::array<QAbstractButton*, 3> keyButtons() const;
    void follow();
    void refresh();
    void refreshElapsed();

    DictationStatus& m_status;
    Callbacks m_callbacks;
    std::function<Instant()> m_clock;
    std::vector<QMetaObject::Connection> m_modelConnections;
    QTimer m_tick;
    bool m_showsMessage = false;
    QWidget* m_controls;
    LevelBarsView* m_levelBars;
    QLabel* m_elapsed;
    QLabel* m_phase;
    QProgressBar* m_busy;
    QLabel* m_finishing;
    QAbstractButton* m_switch;
    QAbstractButton* m_cancel;
    QAbstractButton* m_done;
    QWidget* m_messageRow;
    QLabel* m_message;
};

// Five bars that rise with the microphone level, the middle one most.
class LevelBarsView final : public QWidget {
    Q_OBJECT

public:
    explicit LevelBarsView(QWidget* parent = nullptr);

    float level() const { return m_level; }
    void setLevel(float level);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_level = 0;
};

} // namespace quillmere
