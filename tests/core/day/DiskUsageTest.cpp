#include "core/day/DiskUsage.h"
#include "core/day/ForEachRegularFile.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Category = DiskUsage::Category;

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, std::size_t length = 100)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << std::string(length, 'x');
}

std::int64_t allocated(const fs::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

class DiskUsageTest : public Sandbox {};

} // namespace

TEST_F(DiskUsageTest, aFolderWithOnlySettingsCountsThemInTheTotalAlone)
{
    writeFile(sandbox() / "settings.json");

    const DiskUsage usage = DiskUsage::calculate(sandbox());

    EXPECT_THAT(usage.bytes(), IsEmpty());
    EXPECT_EQ(usage.total(), allocated(sandbox() / "settings.json"));
    EXPECT_GT(usage.total(), 0);
    EXPECT_EQ(usage[Category::database], 0);
}

TEST_F(DiskUsageTest, sortsFilesIntoTheirCategoriesByWhereTheyLie)
{
    writeFile(sandbox() / "shots/2025-03-12/10-00-00.jpg", 50000);
    writeFile(sandbox() / "shots/2025-03-12/10-05-00.jpg");
    writeFile(sandbox() / "marked/2025-03-12/11-00-00.jpg");
    writeFile(sandbox() / "summary-runs/2025-03-12/20250312-180000-1/prompt.txt");
    writeFile(sandbox() / "quillmere.db", 20000);
    writeFile(sandbox() / "quillmere.db-wal");
    writeFile(sandbox() / "voice/recording.m4a");
    writeFile(sandbox() / "voice/quillmere.db-wal"); // the name counts only directly in the folder
    writeFile(sandbox() / "quillmere.lock");

    const DiskUsage usage = DiskUsage::calculate(sandbox());

    const std::int64_t shots =
        allocated(sandbox() / "shots/2025-03-12/10-00-00.jpg") + allocated(sandbox() / "shots/2025-03-12/10-05-00.jpg");
    const std::int64_t marked = allocated(sandbox() / "marked/2025-03-12/11-00-00.jpg");
    const std::int64_t logs = allocated(sandbox() / "summary-runs/2025-03-12/20250312-180000-1/prompt.txt");
    const std::int64_t database = allocated(sandbox() / "quillmere.db") + allocated(sandbox() / "quillmere.db-wal");
    const std::int64_t others = allocated(sandbox() / "voice/recording.m4a")
                              + allocated(sandbox() / "voice/quillmere.db-wal") + allocated(sandbox() / "quillmere.lock");
    EXPECT_EQ(usage, DiskUsage({{Category::screenshots, shots},
                                {Category::markedMoments, marked},
                                {Category::database, database},
                                {Category::summaryLogs, logs}},
                               shots + marked + database + logs + others));
}

TEST_F(DiskUsageTest, aMissingFolderUsesNothing)
{
    EXPECT_EQ(DiskUsage::calculate(sandbox() / "missing"), DiskUsage());
}

TEST_F(DiskUsageTest, failsInsteadOfGivingAPartialUsageWhenCancelled)
{
    writeFile(sandbox() / "shots/a/1.jpg");
    writeFile(sandbox() / "shots/a/2.jpg");
    std::stop_source cancel;
    cancel.request_stop();

    EXPECT_THROW(DiskUsage::calculate(sandbox(), cancel.get_token()), DiskUsage::Cancelled);
}

TEST_F(DiskUsageTest, namesItsCategories)
{
    std::vector<std::string> texts;
    for (const auto category : DiskUsage::allCategories)
        texts.emplace_back(DiskUsage::categoryText(category));
    EXPECT_EQ(texts, (std::vector<std::string>{"screenshots", "markedMoments", "database", "summaryLogs"}));
}

TEST_F(DiskUsageTest, theWalkNeitherVisitsNorFollowsLinksBelowTheFolder)
{
    writeFile(sandbox() / "outside/big.bin");
    writeFile(sandbox() / "data/.hidden/file");
    writeFile(sandbox() / "data/a/b/c/deep");
    fs::create_directory_symlink(sandbox() / "outside", sandbox() / "data/linked-folder");
    fs::create_symlink(sandbox() / "outside/big.bin", sandbox() / "data/linked-file");
    std::map<std::string, std::int64_t> visited;

    forEachRegularFile(sandbox() / "data", [&](const fs::path& file, std::int64_t bytes) {
        visited[file.lexically_relative(sandbox() / "data").string()] = bytes;
    });

    EXPECT_THAT(visited, UnorderedElementsAre(std::pair<const std::string, std::int64_t>{
                                                  ".hidden/file", allocated(sandbox() / "data/.hidden/file")},
                                              std::pair<const std::string, std::int64_t>{
                                                  "a/b/c/deep", allocated(sandbox() / "data/a/b/c/deep")}));
}

TEST_F(DiskUsageTest, theWalkVisitsAFileGivenDirectlyOnce)
{
    writeFile(sandbox() / "one.txt");
    int visits = 0;

    forEachRegularFile(sandbox() / "one.txt", [&](const fs::path& file, std::int64_t) {
        EXPECT_EQ(file, sandbox() / "one.txt");
        ++visits;
    });
    forEachRegularFile(sandbox() / "missing.txt", [&](const fs::path&, std::int64_t) { ++visits; });

    EXPECT_EQ(visits, 1);
}
