#pragma once

#include "app/notes/SlashCommand.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace quillmere {

class SlashMenuState;

// The slash menu's small window under the typed "/": one row per offered command, the highlighted one
// in the accent colour, and a hint line. It never takes the keyboard, so typing stays in the note;
// the pointer highlights a row and a click picks it. It is a managed window of this process, so the
// screen capture paints it out like every other window of ours.
class SlashMenuPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 280;
    static inline const QString hint = QStringLiteral("↑↓ choose · Enter pick · Esc keep \"/\"");

    SlashMenuPanel(SlashMenuState& state, QWidget* noteWindow);

    // Called with a clicked row's command.
    void setOnPick(std::function<void(SlashCommand)> onPick);
    // Hangs the panel 4 px under `slash` (the "/" in global coordinates) and 6 px left of it, above the
    // line instead when there is no room below, and inside the screen's width.
    void place(const QRect& slash);
    // The same without keeping it inside the screen: after the note scrolled.
    void follow(const QRect& slash);
    // The row texts as shown, for the offscreen tests.
    QStringList rowTitles() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<int> rowAt(QPoint point) const;
    QRect rowRect(int index) const;

    SlashMenuState& m_state;
    std::function<void(SlashCommand)> m_onPick;
};

} // namespace quillmere
