#pragma once

#include "app/settings/AppChoice.h"
#include "core/settings/PrivateRule.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class SettingsStore;

// The Private pane: the privacy rules of the settings, live, and a new rule made of up to three
// conditions (an app, a domain, a text the window title contains).
class PrivatePaneModel final : public QObject {
    Q_OBJECT

public:
    explicit PrivatePaneModel(SettingsStore& store, QObject* parent = nullptr);

    const std::vector<PrivateRule>& rules() const;

    const std::string& domain() const { return m_domain; }
    const std::string& title() const { return m_title; }
    const std::optional<AppChoice>& app() const { return m_app; }
    void setDomain(std::string text);
    void setTitle(std::string text);
    // None is "Any app".
    void setApp(std::optional<AppChoice> app);
    // "Any app" or the chosen app's name.
    std::string appMenuTitle() const;

    // The rule the inputs describe now, with a new id.
    PrivateRule candidateRule() const;
    bool canAdd() const { return candidateRule().hasCondition(); }
    // Appends the candidate and clears the inputs; nothing without a condition.
    void addRule();
    void deleteRule(const Uuid& id);

    // The domain text to store: the host of a URL with a scheme, else the text up to the first "/"
    // (after leading ones), lower-case, one leading "www." removed; a port or other text stays.
    static std::string normalizedDomain(const std::string& text);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& m_store;
    std::string m_domain;
    std::string m_title;
    std::optional<AppChoice> m_app;
};

} // namespace quillmere
