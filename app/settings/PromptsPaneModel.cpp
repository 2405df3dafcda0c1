#include "app/settings/PromptsPaneModel.h"

#include "core/base/OwnFile.h"
#include "core/llm/PromptsFileError.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

PromptsPaneModel::PromptsPaneModel(SettingsStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

const Settings& PromptsPaneModel::settings() const { return m_store.settings(); }

void PromptsPaneModel::setKind(PromptKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void PromptsPaneModel::change(const std::function<void(Settings&)>& edit)
{
    Settings changed = m_store.settings();
    edit(changed);
    if (changed == m_store.settings())
        return;
    m_store.setSettings(std::move(changed));
    Q_EMIT this->changed();
}

void PromptsPaneModel::setUserContext(const std::string& text)
{
    change([&text](Settings& settings) { settings.userContext = text; });
}

std::string PromptsPaneModel::prompt() const { return settings().*PromptKinds::promptField(m_kind); }

void PromptsPaneModel::setPrompt(const std::string& text)
{
    const auto field = PromptKinds::promptField(m_kind);
    change([&text, field](Settings& settings) { settings.*field = text; });
}

std::optional<bool> PromptsPaneModel::thinking() const
{
    const auto field = PromptKinds::thinkingField(m_kind);
    if (!field)
        return std::nullopt;
    return settings().**field;
}

void PromptsPaneModel::setThinking(bool on)
{
    const auto field = PromptKinds::thinkingField(m_kind);
    if (field)
        change([on, member = *field](Settings& settings) { settings.*member = on; });
}

bool PromptsPaneModel::canReset() const { return PromptKinds::isEdited(m_kind, settings()); }

void PromptsPaneModel::resetPrompt() { setPrompt(std::string(PromptKinds::defaultPrompt(m_kind))); }

std::optional<std::string> PromptsPaneModel::exportTo(const std::filesystem::path& file,
                                                      const PromptSections& sections) const
{
    try {
        OwnFile::replace(file, PromptsFile(settings(), sections).encoded(), 0600);
        return std::nullopt;
    } catch (const std::exception& error) {
        return "Saving the prompts failed: " + std::string(error.what());
    }
}

std::variant<PromptsFile, std::string> PromptsPaneModel::read(const std::filesystem::path& file) const
{
    std::optional<std::string> bytes;
    try {
        bytes = OwnFile::read(file, PromptsFile::maxFileBytes);
        if (!bytes)
            return "Reading the file failed: " + file.string() + " is not there";
    } catch (const std::exception& error) {
        return "Reading the file failed: " + std::string(error.what());
    }
    try {
        return PromptsFile::decode(*bytes);
    } catch (const PromptsFileError& error) {
        return std::string(error.what());
    }
}

void PromptsPaneModel::apply(const PromptsFile& file, const PromptSections& sections)
{
    change([&file, &sections](Settings& settings) { file.apply(settings, sections); });
}

} // namespace quillmere
