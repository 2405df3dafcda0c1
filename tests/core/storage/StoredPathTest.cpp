#include "core/storage/StoredPath.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quillmere;
namespace fs = std::filesystem;

class StoredPathTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        fs::create_directories(data() / "shots" / "2024-03-05");
        std::ofstream(data() / "shots" / "2024-03-05" / "10-00-00.jpg") << "jpeg";
        std::ofstream(sandbox() / "secret.jpg") << "secret";
        fs::create_symlink(sandbox() / "secret.jpg", data() / "shots" / "escape.jpg");
        fs::create_symlink(sandbox(), data() / "parent");
        fs::create_symlink("2024-03-05/10-00-00.jpg", data() / "shots" / "alias.jpg");
    }

    fs::path data() const { return sandbox() / "data"; }
    // The folder with every symbolic link above it resolved, as resolved paths are given.
    fs::path realData() const { return fs::canonical(data()); }
};

TEST_F(StoredPathTest, resolvesOnlyPathsThatStayInsideTheFolder)
{
    const fs::path inside = realData() / "shots" / "2024-03-05" / "10-00-00.jpg";
    const struct {
        std::string stored;
        std::optional<fs::path> resolved;
    } cases[] = {
        {"shots/2024-03-05/10-00-00.jpg", inside},
        {"shots/alias.jpg", inside},
        {"shots/2024-03-06/not-yet.jpg", realData() / "shots" / "2024-03-06" / "not-yet.jpg"},
        {"./shots/2024-03-05/10-00-00.jpg", inside},
        {"", std::nullopt},
        {".", std::nullopt},
        {(sandbox() / "secret.jpg").string(), std::nullopt},
        {(data() / "shots" / "2024-03-05" / "10-00-00.jpg").string(), std::nullopt},
        {"../secret.jpg", std::nullopt},
        {"shots/../shots/2024-03-05/10-00-00.jpg", std::nullopt},
        {"shots/escape.jpg", std::nullopt},
        {"parent/secret.jpg", std::nullopt},
        {"parent/data/shots/2024-03-05/10-00-00.jpg", inside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredPath::resolve(data(), c.stored), c.resolved);
    }
}

TEST_F(StoredPathTest, judgesAFolderGivenThroughASymbolicLinkByWhereItLeads)
{
    fs::create_symlink(data(), sandbox() / "linked-data");

    EXPECT_EQ(StoredPath::resolve(sandbox() / "linked-data", "shots/2024-03-05/10-00-00.jpg"),
              realData() / "shots" / "2024-03-05" / "10-00-00.jpg");
    EXPECT_EQ(StoredPath::resolve(sandbox() / "linked-data", "shots/escape.jpg"), std::nullopt);
}
