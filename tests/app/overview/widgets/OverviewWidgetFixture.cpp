#include "tests/app/overview/widgets/OverviewWidgetFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <filesystem>

namespace quillmere::test {

void OverviewWidgetFixture::TearDown()
{
    window.reset();
    OverviewModelFixture::TearDown();
}

void OverviewWidgetFixture::makeWindow(bool connect)
{
    window.reset();
    makeModel(connect);
    const auto stand = [](const char* name) {
        return [name](QWidget* parent) { return new QLabel(name, parent); };
    };
    OverviewWindow::Parts parts;
    parts.inspector = stand("Inspector");
    parts.summary = stand("Summary");
    parts.todos = stand("Todo list");
    parts.searchField = stand("Search");
    parts.searchResults = stand("Results");
    parts.opened = [this] { ++opened; };
    parts.closed = [this] { ++closed; };
    parts.openSettings = [this] { ++settingsOpened; };
    parts.quit = [this] { ++quitsAsked; };
    window = std::make_unique<OverviewWindow>(*model, std::move(parts));
}

void OverviewWidgetFixture::settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void OverviewWidgetFixture::writeImage(const std::string& relativePath, int width, int height, Qt::GlobalColor colour)
{
    const auto file = host->folder / relativePath;
    std::filesystem::create_directories(file.parent_path());
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG"));
}

} // namespace quillmere::test
