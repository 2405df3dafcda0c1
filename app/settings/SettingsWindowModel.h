#pragma once

#include "app/settings/SettingsPane.h"

#include <QObject>

#include <string>

namespace quillmere {

class AppModel;

// What the settings window shows: the pane chosen in the sidebar, kept in the user defaults under
// "settings.pane" so that it outlives the window, and whether that pane can be shown.
class SettingsWindowModel final : public QObject {
    Q_OBJECT

public:
    enum class Detail { pane, unavailable };

    static constexpr std::string_view unavailableTitle = "Settings Unavailable";
    static constexpr std::string_view cannotOpenText = "The settings file could not be opened.";
    // After the file's path and why it cannot be read (where its JSON breaks).
    static constexpr std::string_view unreadableText =
        "Until it can be read, Quillmere takes no screenshots and sends nothing to the model. Fix the file by "
        "hand (Quillmere notices within a few seconds) or remove it, or start from the defaults, which keeps "
        "it aside as settings.json.unreadable.";
    static constexpr std::string_view startFromDefaultsTitle = "Start from Defaults";

    explicit SettingsWindowModel(AppModel& model, QObject* parent = nullptr);

    // The stored pane; General when the stored text names none (which stays stored as it is).
    SettingsPane selected() const;
    // A click on a row stores the pane.
    void select(SettingsPane pane);
    // Reads the stored pane again (the window was brought forward after another part stored one).
    void reload();
    // The detail title: the selected pane's title.
    std::string title() const;

    // Panes work only with settings that were read; Storage and Permissions work without them.
    Detail detail() const;
    // The description of the unavailable state: the start-up error, else why the file is not used:
    // "The settings file could not be read:", the store's reason on a line of its own, then unreadableText.
    std::string unavailableText() const;
    // While the settings file cannot be read: the way out that keeps it aside and starts from the
    // defaults, after which the panes show and screenshots and the model resume.
    bool offersStartFromDefaults() const;
    void startFromDefaults();

Q_SIGNALS:
    void changed();

private:
    AppModel& m_model;
    SettingsPane m_shown;
};

} // namespace quillmere
