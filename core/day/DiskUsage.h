#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <stop_token>
#include <string_view>

namespace quillmere {

// The disk space a data folder takes: in total, and for what retention can shrink plus the database.
// Sizes are allocated disk blocks, not file lengths.
class DiskUsage {
public:
    enum class Category {
        screenshots,   // "screenshots": everything below "shots"
        markedMoments, // "markedMoments": everything below "marked"
        database,      // "database": files directly in the folder whose names start with "quillmere.db"
        summaryLogs,   // "summaryLogs": everything below "summary-runs"
    };
    static constexpr std::array<Category, 4> allCategories{Category::screenshots, Category::markedMoments,
                                                           Category::database, Category::summaryLogs};
    static std::string_view categoryText(Category category);

    // The calculation was cancelled before it finished.
    class Cancelled : public std::exception {
    public:
        const char* what() const noexcept override { return "Calculating the disk usage was cancelled"; }
    };

    DiskUsage() = default;
    DiskUsage(std::map<Category, std::int64_t> bytes, std::int64_t total);

    // Walks the folder once (forEachRegularFile); a missing folder gives an empty usage. Checks `cancel`
    // at every file and fails with Cancelled when it was requested, never with a partial usage.
    static DiskUsage calculate(const std::filesystem::path& dataDirectory, std::stop_token cancel = {});

    // A category without files has no entry.
    const std::map<Category, std::int64_t>& bytes() const { return m_bytes; }
    // Every regular file of the folder, in a category or not.
    std::int64_t total() const { return m_total; }
    // The category's bytes, 0 without an entry.
    std::int64_t operator[](Category category) const;

    friend bool operator==(const DiskUsage&, const DiskUsage&) = default;

private:
    std::map<Category, std::int64_t> m_bytes;
    std::int64_t m_total = 0;
};

} // namespace quillmere
