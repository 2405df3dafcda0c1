#pragma once

#include "app/settings/ConnectionState.h"

#include <QObject>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class SettingsStore;
struct Settings;

// The Model pane: the server's address, model and key (the key goes to the credential store only,
// through the settings store, once the person has finished entering it), the connection test and the
// lines that describe its outcome.
class ModelPaneModel final : public QObject {
    Q_OBJECT

public:
    struct Line {
        enum class Style { secondary, error, reply, hint };
        std::string text;
        Style style;
        friend bool operator==(const Line&, const Line&) = default;
    };

    static constexpr std::string_view inMemoryOnlyText =
        "Kept in memory only: no Secret Service is running, so the key is forgotten when Quillmere quits.";
    static constexpr std::string_view unansweredText = "Kept for this run only: the Secret Service has not answered "
                                                       "yet, so the key is forgotten if Quillmere quits before it does.";
    static constexpr std::string_view keyBeingReadText = "Reading the stored key from the Secret Service…";
    static constexpr std::string_view keyPlaceholderText = "Optional";
    static constexpr std::string_view keyBeingReadPlaceholderText = "Reading…";
    static constexpr std::string_view plainHttpText =
        "This key is sent unencrypted: the server is reached over plain http and is not on this machine.";

    ModelPaneModel(SettingsStore& store, ConnectionState& connection, QObject* parent = nullptr);
    // Stores a key still being entered.
    ~ModelPaneModel() override;

    const Settings& settings() const;
    bool configured() const;
    std::string statusText() const;
    ConnectionState::Color statusColor() const;
    bool canTest() const;
    // Stores a key still being entered first: the test sends the settings stored.
    void test();
    // The lines under the status, in order.
    std::vector<Line> details() const;

    // Each edit is stored at once.
    void setBaseURL(const std::string& text);
    void setModel(const std::string& text);
    // The key as the field holds it while the person types: kept here, not stored, until finishAPIKey().
    void editAPIKey(const std::string& text);
    // The person has finished entering the key (the field lost the focus, Return, the pane went): the
    // key edited is stored. Nothing happens when no key is being edited.
    void finishAPIKey();
    // The key the field shows: the one being edited, else the stored settings' key.
    std::string apiKey() const;

    // A warning under the key field; none while the key is kept and sent safely.
    std::optional<std::string> keyWarning() const;
    // True while the stored key is being read: the field's being empty says nothing yet.
    bool keyBeingRead() const;
    // The field's placeholder: it offers no empty key while the stored one is being read.
    std::string_view keyPlaceholder() const;

    // True when a non-empty key would go over plain http to a host other than this machine.
    static bool sendsKeyInTheClear(const std::string& baseURL, const std::string& apiKey);
    // "2 s 345 ms": seconds and milliseconds, a unit that is zero left out.
    static std::string durationText(std::chrono::nanoseconds duration);

Q_SIGNALS:
    void changed();

private:
    // Stores the key being edited; true when there was one.
    bool storeEditedKey();

    SettingsStore& m_store;
    ConnectionState& m_connection;
    std::optional<std::string> m_editedKey;
};

} // namespace quillmere
