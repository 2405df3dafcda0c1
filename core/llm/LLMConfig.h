#pragma once

#include <string>

namespace quillmere {

struct Settings;

// The model server settings of one call. The key lives in memory only; it is never logged.
struct LLMConfig {
    LLMConfig() = default;
    LLMConfig(std::string baseURL, std::string model, std::string apiKey);
    // The settings' server, model and key, copied unchanged (no trimming).
    explicit LLMConfig(const Settings& settings);

    // As the user entered it, API version prefix included; the client appends "/chat/completions".
    std::string baseURL;
    // Sent with every request, even when empty.
    std::string model;
    // The bearer key; empty means none is sent.
    std::string apiKey;

    // True when the base URL is not blank; only spaces and tabs count as blanks, line breaks do not.
    bool isConfigured() const;
    // The base URL with Unicode space separators and tabs removed at both ends.
    std::string trimmedBaseURL() const;

    friend bool operator==(const LLMConfig&, const LLMConfig&) = default;
};

} // namespace quillmere
