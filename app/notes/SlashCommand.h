#pragma once

#include <QString>

#include <vector>

namespace quillmere {

// The commands of the note editor's slash menu, in the order the menu lists them.
enum class SlashCommand { todo, time, heading, speak };

namespace SlashCommands {

const std::vector<SlashCommand>& all();
// "todo", "time", "heading", "speak".
QString rawName(SlashCommand command);
// "/" and the raw name.
QString title(SlashCommand command);
QString help(SlashCommand command);
// The commands whose raw name begins with the typed letters, compared without case, in menu order.
std::vector<SlashCommand> matching(const QString& typed);

} // namespace SlashCommands

} // namespace quillmere
