#pragma once

#include "app/settings/PromptKind.h"
#include "core/llm/PromptsFile.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quillmere {

class SettingsStore;
struct Settings;

// The Prompts pane: "About me", the prompt and thinking switch of the chosen kind with its reset,
// and the sharing of these texts as a prompts file. Every edit is stored at once.
class PromptsPaneModel final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view proposedFileName = "Quillmere Prompts.json";

    explicit PromptsPaneModel(SettingsStore& store, QObject* parent = nullptr);

    const Settings& settings() const;
    PromptKind kind() const { return m_kind; }
    void setKind(PromptKind kind);

    void setUserContext(const std::string& text);
    std::string prompt() const;
    void setPrompt(const std::string& text);
    std::optional<bool> thinking() const;
    void setThinking(bool on);
    bool canReset() const;
    // The built-in text of the kind; the thinking switch keeps its value.
    void resetPrompt();

    // Writes the chosen sections of the settings as they are now, replacing whatever has the name (a
    // link is replaced, never written through: OwnFile::replace). The error text on failure.
    std::optional<std::string> exportTo(const std::filesystem::path& file, const PromptSections& sections) const;
    // Reads and decodes a prompts file, read as a file of ours (OwnFile: no link, FIFO or device, at most
    // PromptsFile::maxFileBytes): the file, or the error text to show, which names the file and why.
    std::variant<PromptsFile, std::string> read(const std::filesystem::path& file) const;
    // Writes the chosen sections of the file into the settings in one store.
    void apply(const PromptsFile& file, const PromptSections& sections);

Q_SIGNALS:
    void changed();

private:
    void change(const std::function<void(Settings&)>& edit);

    SettingsStore& m_store;
    PromptKind m_kind = PromptKind::screenshot;
};

} // namespace quillmere
