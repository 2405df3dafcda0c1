#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

// What the app model asks of the user interface: its windows by scene id ("overview", "settings",
// "intro"), bringing the application forward, and the two alerts about a data folder in use.
// Handed to the model once the interface stands (AppModel::registerWindowActions).
class Shell {
public:
    // The answers of the data-folder-in-use alert, in the order of its buttons.
    enum class InUseAnswer { quit, quitOtherAndContinue, chooseAnotherFolder };

    virtual ~Shell() = default;

    virtual void openWindow(std::string_view sceneId) = 0;
    // The window of one item of a scene with a window per key (a clip's by its id); false when the
    // scene has no windows.
    virtual bool openWindow(std::string_view sceneId, std::int64_t key) = 0;
    virtual void dismissWindow(std::string_view sceneId) = 0;
    virtual void activate() = 0;
    // Shows the alert modally and returns the answer.
    virtual InUseAnswer askDataFolderInUse(const std::string& message, const std::string& informativeText) = 0;
    // Shows an alert with a single button that closes it.
    virtual void tell(const std::string& message, const std::string& informativeText) = 0;
};

} // namespace quillmere
