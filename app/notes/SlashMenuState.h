#pragma once

#include "app/notes/SlashCommand.h"

#include <QObject>

#include <optional>
#include <vector>

namespace quillmere {

// What the slash menu offers and which row is highlighted, and where its "/" stands. The editor
// decides when it opens and closes; the panel only shows it. Main thread only.
class SlashMenuState final : public QObject {
    Q_OBJECT

public:
    explicit SlashMenuState(QObject* parent = nullptr);

    const std::vector<SlashCommand>& commands() const { return m_commands; }
    int highlighted() const { return m_highlighted; }
    // The UTF-16 offset of the "/" in the note while the menu is open.
    std::optional<int> trigger() const { return m_trigger; }
    bool isOpen() const { return m_trigger.has_value(); }
    std::optional<SlashCommand> highlightedCommand() const;

    // Opens the menu or updates the open one. The highlight goes back to the first row unless the
    // menu was already open at the same "/" with the same commands.
    void show(int trigger, const std::vector<SlashCommand>& commands);
    void close();
    // -1 up, +1 down, wrapping around at both ends.
    void moveHighlight(int step);
    // The pointer over a row highlights it.
    void setHighlighted(int index);

Q_SIGNALS:
    void changed();

private:
    std::vector<SlashCommand> m_commands;
    int m_highlighted = 0;
    std::optional<int> m_trigger;
};

} // namespace quillmere
