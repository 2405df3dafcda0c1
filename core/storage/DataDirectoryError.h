#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace quillmere {

// Why the data folder cannot be used; the text is the application's start-up error.
class DataDirectoryError : public std::exception {
public:
    enum class Case {
        notWritable, // "Data directory not writable: " followed by the path
        inUse,       // "Data directory in use by another Quillmere: " followed by the path
    };

    static DataDirectoryError notWritable(std::filesystem::path folder);
    static DataDirectoryError inUse(std::filesystem::path folder);

    Case kind() const { return m_case; }
    // The data folder (not the lock file).
    const std::filesystem::path& path() const { return m_path; }
    const char* what() const noexcept override { return m_text.c_str(); }

    friend bool operator==(const DataDirectoryError& a, const DataDirectoryError& b)
    {
        return a.m_case == b.m_case && a.m_path == b.m_path;
    }

private:
    DataDirectoryError(Case kind, std::filesystem::path folder);

    Case m_case;
    std::filesystem::path m_path;
    std::string m_text;
};

} // namespace quillmere
