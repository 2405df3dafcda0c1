#include "app/notes/SlashMenuState.h"

namespace quillmere {

SlashMenuState::SlashMenuState(QObject* parent)
    : QObject(parent)
{
}

std::optional<SlashCommand> SlashMenuState::highlightedCommand() const
{
    if (m_highlighted < 0 || m_highlighted >= static_cast<int>(m_commands.size()))
        return std::nullopt;
    return m_commands[static_cast<std::size_t>(m_highlighted)];
}

void SlashMenuState::show(int trigger, const std::vector<SlashCommand>& commands)
{
    if (m_trigger == trigger && commands == m_commands)
        return;
    m_highlighted = 0;
    m_trigger = trigger;
    m_commands = commands;
    Q_EMIT changed();
}

void SlashMenuState::close()
{
    if (!m_trigger)
        return;
    m_trigger.reset();
    Q_EMIT changed();
}

void SlashMenuState::moveHighlight(int step)
{
    const int count = static_cast<int>(m_commands.size());
    if (count == 0)
        return;
    setHighlighted(((m_highlighted + step) % count + count) % count);
}

void SlashMenuState::setHighlighted(int index)
{
    if (index == m_highlighted || index < 0 || index >= static_cast<int>(m_commands.size()))
        return;
    m_highlighted = index;
    Q_EMIT changed();
}

} // namespace quillmere
