#pragma once

#include "app/settings/SpeechModelSource.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere {

class SettingsStore;

// The Dictation pane: the two dictation languages and the state of their speech models, with a
// download that reports its progress. A download outlives the pane: its thread is detached from the
// pane's life and only reports back while the pane exists.
class DictationPaneModel final : public QObject {
    Q_OBJECT

public:
    struct Choice {
        std::string identifier;
        std::string name;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    DictationPaneModel(SettingsStore& store, std::shared_ptr<SpeechModelSource> models, QObject* parent = nullptr);

    const std::string& primary() const;
    const std::string& secondary() const;
    void setPrimary(const std::string& identifier);
    void setSecondary(const std::string& identifier);

    // The supported locales, with the stored one in front when it is not among them, sorted by name.
    std::vector<Choice> languageChoices(const std::string& stored) const;
    // The languages whose model rows show: the primary, and the secondary when it differs.
    std::vector<std::string> modelRows() const;
    // None until asked.
    std::optional<SpeechModelStatus> status(const std::string& identifier) const;
    std::optional<std::string> failure(const std::string& identifier) const;
    // The text a row shows beside its indicator: "Installed", "Not supported", "Not downloaded",
    // "Downloading", the failure; empty while unknown.
    std::string statusText(const std::string& identifier) const;

    void loadSupportedLocales();
    // Asks again for both languages in the background, leaving a download with a known fraction alone;
    // changed() follows the answer. A newer question drops the answer to an older one.
    void refreshStatuses();
    void download(const std::string& identifier);
    // A progress report, on the main thread; dropped unless the row is downloading.
    void reportProgress(double fraction, const std::string& identifier);

    // "English (United States)"; the identifier itself when nothing better is known.
    static std::string displayName(const std::string& identifier);

Q_SIGNALS:
    void changed();

private:
    void finished(const std::string& identifier, std::optional<std::string> failure);
    void answered(std::uint64_t question, const std::vector<std::pair<std::string, SpeechModelStatus>>& answers);

    SettingsStore& m_store;
    std::shared_ptr<SpeechModelSource> m_models;
    std::vector<std::string> m_supported;
    std::map<std::string, SpeechModelStatus> m_statuses;
    std::map<std::string, std::string> m_failures;
    std::uint64_t m_question = 0;
};

} // namespace quillmere
