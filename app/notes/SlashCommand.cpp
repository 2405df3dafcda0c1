#include "app/notes/SlashCommand.h"

namespace quillmere::SlashCommands {

const std::vector<SlashCommand>& all()
{
    static const std::vector<SlashCommand> commands{SlashCommand::todo, SlashCommand::time, SlashCommand::heading,
                                                    SlashCommand::speak};
    return commands;
}

QString rawName(SlashCommand command)
{
    switch (command) {
    case SlashCommand::todo:
        return QStringLiteral("todo");
    case SlashCommand::time:
        return QStringLiteral("time");
    case SlashCommand::heading:
        return QStringLiteral("heading");
    case SlashCommand::speak:
        return QStringLiteral("speak");
    }
    return {};
}

QString title(SlashCommand command)
{
    return QLatin1Char('/') + rawName(command);
}

QString help(SlashCommand command)
{
    switch (command) {
    case SlashCommand::todo:
        return QStringLiteral("Make this line a todo");
    case SlashCommand::time:
        return QStringLiteral("Insert the current time");
    case SlashCommand::heading:
        return QStringLiteral("Make this line a heading");
    case SlashCommand::speak:
        return QStringLiteral("Start dictation here");
    }
    return {};
}

std::vector<SlashCommand> matching(const QString& typed)
{
    const QString folded = typed.toLower();
    std::vector<SlashCommand> found;
    for (SlashCommand command : all())
        if (rawName(command).startsWith(folded))
            found.push_back(command);
    return found;
}

} // namespace quillmere::SlashCommands
