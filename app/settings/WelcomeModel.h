#pragma once

#include "app/settings/PermissionMonitor.h"

#include <QObject>

#include <string>

namespace quillmere {

class AppModel;
class ConnectionState;
class SettingsStore;

// The welcome window of a first run: the live state of its four steps (permissions, model, about
// you, prompts), the "About me" text edited in place, and "Get Started", which completes the setup.
class WelcomeModel final : public QObject {
    Q_OBJECT

public:
    enum class Color { green, orange, gray, red };

    struct StatusLine {
        std::string text;
        Color color;
        friend bool operator==(const StatusLine&, const StatusLine&) = default;
    };

    static constexpr std::string_view aboutMeExample =
        "For example:\n\n"
        "I'm a product designer on the Atlas team and lead the redesign for the Falcon Release. Mara Lindqvist "
        "is my manager and I work closely with Tobias Hennig in engineering.\n\n"
        "Most days are design reviews, prototyping and customer calls. This is my work laptop, so treat "
        "everything as work.";

    WelcomeModel(AppModel& model, ConnectionState& connection, PermissionMonitor& permissions, QObject* parent = nullptr);

    // Absent settings show no content.
    SettingsStore* store() const;
    StatusLine screenRecordingLine() const;
    StatusLine accessibilityLine() const;
    StatusLine modelLine() const;
    StatusLine promptsLine() const;
    std::string userContext() const;
    void setUserContext(const std::string& text);

    void openPermissions();
    void openModel();
    void openPrompts();
    void getStarted();

Q_SIGNALS:
    void changed();

private:
    AppModel& m_model;
    ConnectionState& m_connection;
    PermissionMonitor& m_permissions;
};

} // namespace quillmere
