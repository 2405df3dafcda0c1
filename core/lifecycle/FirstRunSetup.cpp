#include "core/lifecycle/FirstRunSetup.h"

namespace quillmere::FirstRunSetup {

namespace {

constexpr std::string_view pending = "pending";
constexpr std::string_view completed = "complete";

} // namespace

bool isPending(bool settingsFileExists, Preferences& defaults)
{
    if (const auto stored = defaults.text(defaultsKey))
        return *stored == pending;
    defaults.setText(defaultsKey, settingsFileExists ? completed : pending);
    return !settingsFileExists;
}

void complete(Preferences& defaults)
{
    defaults.setText(defaultsKey, completed);
}

} // namespace quillmere::FirstRunSetup
