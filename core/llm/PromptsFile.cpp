#include "core/llm/PromptsFile.h"

#include "core/base/Json.h"
#include "core/llm/PromptsFileError.h"
#include "core/settings/Settings.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quillmere {

namespace {

using Entry = PromptsFile::Entry;
using Prompts = PromptsFile::Prompts;

// Where each prompt section lives in the file and in the settings record.
struct PromptField {
    PromptSection section;
    std::optional<Entry> Prompts::*entry;
    std::string Settings::*prompt;
    bool Settings::*thinking; // null: the screenshot prompt has no thinking switch
};

constexpr PromptField promptFields[] = {
    {PromptSection::screenshot, &Prompts::screenshot, &Settings::analysisPrompt, nullptr},
    {PromptSection::summary, &Prompts::summary, &Settings::summaryPrompt, &Settings::summaryThinking},
    {PromptSection::marked, &Prompts::marked, &Settings::markedPrompt, &Settings::markedThinking},
    {PromptSection::meeting, &Prompts::meeting, &Settings::meetingPrompt, &Settings::meetingThinking},
    {PromptSection::page, &Prompts::page, &Settings::pagePrompt, &Settings::pageThinking},
};

[[noreturn]] void failNotPromptsFile()
{
    throw PromptsFileError(PromptsFileError::Kind::notPromptsFile);
}

using TypeTest = bool (Json::Value::*)() const noexcept;

// The member's value; none when it is absent or null. A value that fails the type test is no prompts file.
const Json::Value* member(const Json::Value& object, const std::string& key, TypeTest hasType)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    if (!((*found).*hasType)())
        failNotPromptsFile();
    return &*found;
}

template <typename T>
std::optional<T> optionalValue(const Json::Value& object, const std::string& key, TypeTest hasType)
{
    const Json::Value* value = member(object, key, hasType);
    return value ? std::optional<T>(value->get<T>()) : std::nullopt;
}

// A JSON number that is a whole 64-bit integer, also when written as 1.0.
std::optional<std::int64_t> optionalInteger(const Json::Value& object, const std::string& key)
{
    const Json::Value* value = member(object, key, &Json::Value::is_number);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            failNotPromptsFile();
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    const double number = value->get<double>();
    // 2^63 itself is out of range, so the upper bound is exclusive.
    if (number != std::trunc(number) || number < -0x1p63 || number >= 0x1p63)
        failNotPromptsFile();
    return static_cast<std::int64_t>(number);
}

std::optional<std::string> optionalText(const Json::Value& object, const std::string& key)
{
    return optionalValue<std::string>(object, key, &Json::Value::is_string);
}

std::optional<Entry> entryOf(const Json::Value& prompts, const std::string& key)
{
    const Json::Value* value = member(prompts, key, &Json::Value::is_object);
    if (!value)
        return std::nullopt;
    std::optional<std::string> text = optionalText(*value, "text");
    if (!text)
        failNotPromptsFile();
    return Entry{std::move(*text), optionalValue<bool>(*value, "thinking", &Json::Value::is_boolean)};
}

std::optional<Prompts> promptsOf(const Json::Value& file)
{
    const Json::Value* value = member(file, "prompts", &Json::Value::is_object);
    if (!value)
        return std::nullopt;
    Prompts prompts;
    for (const PromptField& field : promptFields)
        prompts.*field.entry = entryOf(*value, std::string(promptSectionText(field.section)));
    return prompts;
}

} // namespace

PromptsFile::PromptsFile(std::optional<std::string> aboutMe, std::optional<Prompts> prompts)
    : aboutMe(std::move(aboutMe))
    , prompts(std::move(prompts))
{
}

PromptsFile::PromptsFile(const Settings& settings, const PromptSections& sections)
{
    if (sections.contains(PromptSection::aboutMe))
        aboutMe = settings.userContext;
    Prompts chosen;
    bool anyPrompt = false;
    for (const PromptField& field : promptFields) {
        if (!sections.contains(field.section))
            continue;
        Entry entry{settings.*field.prompt, std::nullopt};
        if (field.thinking)
            entry.thinking = settings.*field.thinking;
        chosen.*field.entry = std::move(entry);
        anyPrompt = true;
    }
    if (anyPrompt)
        prompts = std::move(chosen);
}

PromptsFile PromptsFile::decode(std::string_view bytes)
{
    const std::optional<Json::Value> json = Json::parse(bytes);
    if (!json || !json->is_object())
        failNotPromptsFile();
    const std::optional<std::string> fileFormat = optionalText(*json, "format");
    const std::optional<std::int64_t> fileVersion = optionalInteger(*json, "version");
    if (fileFormat != formatName || !fileVersion || *fileVersion < 1)
        failNotPromptsFile();
    if (*fileVersion > currentVersion)
        throw PromptsFileError(PromptsFileError::Kind::newerVersion);
    PromptsFile file(optionalText(*json, "aboutMe"), promptsOf(*json));
    if (file.sections().empty())
        throw PromptsFileError(PromptsFileError::Kind::empty);
    return file;
}

std::string PromptsFile::encoded() const
{
    Json::Value object = Json::Value::object();
    object["format"] = format;
    object["version"] = version;
    if (aboutMe)
        object["aboutMe"] = *aboutMe;
    if (prompts) {
        Json::Value entries = Json::Value::object();
        for (const PromptField& field : promptFields) {
            const std::optional<Entry>& entry = *prompts.*field.entry;
            if (!entry)
                continue;
            Json::Value entryObject = Json::Value::object();
            entryObject["text"] = entry->text;
            if (entry->thinking)
                entryObject["thinking"] = *entry->thinking;
            entries[std::string(promptSectionText(field.section))] = std::move(entryObject);
        }
        object["prompts"] = std::move(entries);
    }
    return Json::pretty(object);
}

PromptSections PromptsFile::sections() const
{
    PromptSections held;
    if (aboutMe)
        held.insert(PromptSection::aboutMe);
    if (prompts) {
        for (const PromptField& field : promptFields)
            if (*prompts.*field.entry)
                held.insert(field.section);
    }
    return held;
}

void PromptsFile::apply(Settings& settings, const PromptSections& chosen) const
{
    if (aboutMe && chosen.contains(PromptSection::aboutMe))
        settings.userContext = *aboutMe;
    if (prompts) {
        for (const PromptField& field : promptFields) {
            const std::optional<Entry>& entry = *prompts.*field.entry;
            if (!entry || !chosen.contains(field.section))
                continue;
            settings.*field.prompt = entry->text;
            if (field.thinking && entry->thinking)
                settings.*field.thinking = *entry->thinking;
        }
    }
    settings.upgradeRetiredDefaults();
}

} // namespace quillmere
