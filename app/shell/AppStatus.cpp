#include "app/shell/AppStatus.h"

namespace quillmere {

AppStatus AppStatus::of(const Inputs& inputs)
{
    if (inputs.dataDirectoryInUse)
        return {Kind::dataDirectoryInUse, {}, {}, {}, {}};
    if (inputs.startupFailed)
        return {Kind::dataDirectoryNotWritable, {}, {}, {}, {}};
    if (inputs.setupPending)
        return {Kind::setupNotFinished, {}, {}, {}, {}};
    if (inputs.settingsUnreadable)
        return {Kind::settingsUnreadable, {}, {}, {}, {}};
    if (!inputs.accessibilityGranted)
        return {Kind::missingPermission, {}, "Accessibility", {}, {}};
    if (!inputs.screenRecordingGranted)
        return {Kind::missingPermission, {}, "Screen Recording", {}, {}};
    if (inputs.pauseEnd)
        return {Kind::paused, inputs.pauseEnd, {}, {}, {}};
    if (inputs.unsavedWrite)
        return {Kind::writeNotSaved, {}, {}, {}, *inputs.unsavedWrite};
    if (inputs.screenshotStorageFailure)
        return {Kind::screenshotsNotStored, {}, {}, *inputs.screenshotStorageFailure, {}};
    return {};
}

std::string AppStatus::screenshotsNotStoredText(const std::string& failure)
{
    return "Screenshots cannot be stored: " + failure;
}

std::string AppStatus::writeNotSavedText(const std::string& failure)
{
    return "Not saved: " + failure;
}

std::string AppStatus::menuText(const std::string& shortTime) const
{
    switch (kind) {
    case Kind::paused: return "Paused until " + shortTime;
    case Kind::missingPermission: return "Missing permission: " + permission;
    case Kind::tracking: return "Tracking";
    case Kind::dataDirectoryNotWritable: return "Data directory not writable";
    case Kind::dataDirectoryInUse: return "Data folder in use";
    case Kind::setupNotFinished: return "Setup not finished";
    case Kind::settingsUnreadable: return std::string(settingsUnreadableMenuText);
    case Kind::screenshotsNotStored: return screenshotsNotStoredText(storageFailure);
    case Kind::writeNotSaved: return writeNotSavedText(unsavedWrite);
    }
    return "Tracking";
}

} // namespace quillmere
