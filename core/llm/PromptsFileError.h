#pragma once

#include <exception>

namespace quillmere {

// Why bytes could not be read as a prompts file; what() is the text the settings window shows.
class PromptsFileError : public std::exception {
public:
    enum class Kind {
        notPromptsFile, // "The file is not a Quillmere prompts file."
        newerVersion,   // "The file is from a newer version of Quillmere."
        empty,          // "The file contains no prompts."
    };

    explicit PromptsFileError(Kind kind);

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

    friend bool operator==(const PromptsFileError& a, const PromptsFileError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillmere
