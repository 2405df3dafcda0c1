#pragma once

#include "core/llm/PromptSection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

struct Settings;

// The file a user shares the "About me" text and the prompt templates in, section by section.
// The search answer prompt is not part of it.
struct PromptsFile {
    static constexpr std::string_view formatName = "quillmere-prompts";
    static constexpr std::int64_t currentVersion = 1;
    // Far above what the texts of every section take (a few kilobytes).
    static constexpr std::size_t maxFileBytes = 1024 * 1024;

    struct Entry {
        std::string text;
        // None for the screenshot prompt, which has no thinking switch.
        std::optional<bool> thinking;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    struct Prompts {
        std::optional<Entry> screenshot = std::nullopt;
        std::optional<Entry> summary = std::nullopt;
        std::optional<Entry> marked = std::nullopt;
        std::optional<Entry> meeting = std::nullopt;
        std::optional<Entry> page = std::nullopt;

        friend bool operator==(const Prompts&, const Prompts&) = default;
    };

    std::string format{formatName};
    std::int64_t version = currentVersion;
    std::optional<std::string> aboutMe;
    std::optional<Prompts> prompts;

    PromptsFile(std::optional<std::string> aboutMe, std::optional<Prompts> prompts);
    // The chosen sections of the record; the about-me text untrimmed, even when empty.
    PromptsFile(const Settings& settings, const PromptSections& sections);

    // Reads a file: fails with PromptsFileError when the bytes are no prompts file, come from a newer
    // version, or hold no section.
    static PromptsFile decode(std::string_view bytes);

    // Pretty JSON with sorted keys; values that are none are left out.
    std::string encoded() const;
    // The sections present; an empty about-me text counts.
    PromptSections sections() const;
    // Writes the chosen sections that the file holds into the record (a thinking flag only where the
    // file has one), then upgrades retired built-in prompts. No other field changes.
    void apply(Settings& settings, const PromptSections& chosen) const;

    friend bool operator==(const PromptsFile&, const PromptsFile&) = default;
};

} // namespace quillmere
