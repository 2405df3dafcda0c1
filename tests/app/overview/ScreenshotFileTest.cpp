#include "app/overview/ScreenshotFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillmere::test {
namespace {

class ScreenshotFileTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        data = sandbox() / "data";
        for (const char* file : {"shots/2025-03-12/08-10-00.jpg", "marked/2025-03-12/15-05-00.jpg", "notes.jpg"}) {
            std::filesystem::create_directories((data / file).parent_path());
            std::ofstream(data / file) << "jpeg";
        }
        std::ofstream(sandbox() / "outside.jpg") << "jpeg";
    }

    static DayScreenshot shot(std::optional<std::string> path)
    {
        DayScreenshot screenshot;
        screenshot.path = std::move(path);
        return screenshot;
    }

    std::filesystem::path data;
};

TEST_F(ScreenshotFileTest, findsAnExistingImageInTheShotsOrMarkedFolder)
{
    EXPECT_EQ(screenshotFile(shot("shots/2025-03-12/08-10-00.jpg"), data),
              std::filesystem::canonical(data / "shots/2025-03-12/08-10-00.jpg"));
    EXPECT_TRUE(screenshotFile(shot("marked/2025-03-12/15-05-00.jpg"), data));
}

TEST_F(ScreenshotFileTest, refusesPathsThatAreMissingOrLeadElsewhere)
{
    std::filesystem::create_symlink(sandbox() / "outside.jpg", data / "shots/2025-03-12/link.jpg");
    const std::optional<std::string> paths[] = {
        std::nullopt,
        "shots/2025-03-12/09-00-00.jpg", // never written or removed by retention
        "notes.jpg",                     // inside the data folder, but not a screenshot folder
        "shots/../../outside.jpg",
        "/etc/hostname",
        "shots/2025-03-12/link.jpg", // a link out of the folder
        "shots/2025-03-12",          // a folder
    };
    for (const auto& path : paths)
        EXPECT_FALSE(screenshotFile(shot(path), data)) << path.value_or("(none)");
    EXPECT_FALSE(screenshotFile(shot("shots/2025-03-12/08-10-00.jpg"), std::nullopt));
}

} // namespace
} // namespace quillmere::test
