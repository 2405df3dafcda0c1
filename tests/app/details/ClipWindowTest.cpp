#include "app/details/ClipWindow.h"
#include "app/details/LinkLabel.h"
#include "app/program/WindowRouter.h"
#include "core/notes/ClipStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace quillmere::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class ClipWindowTest : public DetailsFixture {
protected:
    std::unique_ptr<ClipWindow> open(std::optional<std::int64_t> id)
    {
        return std::make_unique<ClipWindow>(ClipSource::of(*host), id, calendar());
    }
};

TEST_F(ClipWindowTest, showsTheClipWithItsTimesAndText)
{
    const auto window = open(1);
    EXPECT_EQ(window->windowTitle(), "Release notes");
    ASSERT_NE(window->findChild<LinkLabel*>("clipTitle"), nullptr);
    EXPECT_EQ(window->findChild<LinkLabel*>("clipTitle")->text(), "Release notes");
    const QString origin = window->findChild<QLabel*>("origin")->text();
    EXPECT_TRUE(origin.startsWith("https://news.example/release\n"));
    EXPECT_TRUE(origin.endsWith(", 15:02, updated 15:15")) << origin.toStdString();
    EXPECT_THAT(textsOf(*window), Contains(HasSubstr("Version 2.0 syncs faster.")));
    EXPECT_EQ(window->size(), QSize(860, 900));
}

TEST_F(ClipWindowTest, ctrlWClosesTheWindow)
{
    const auto window = open(1);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClipWindowTest, anUntitledClipIsHeadedByItsAddressAndTitledByItsDomain)
{
    execute(*host->db, "UPDATE web_clips SET title = '', clipped_at = first_clipped_at WHERE id = 1");
    const auto window = open(1);
    EXPECT_EQ(window->findChild<LinkLabel*>("clipTitle")->text(), "https://news.example/release");
    EXPECT_EQ(window->windowTitle(), "news.example");
    EXPECT_TRUE(window->findChild<QLabel*>("origin")->text().endsWith(", 15:02"));
}

TEST_F(ClipWindowTest, withoutAClipIdItSaysTheClipIsNotFound)
{
    const auto window = open(std::nullopt);
    EXPECT_EQ(window->windowTitle(), "Page");
    EXPECT_TRUE(shows(*window, "Clip Not Found"));
    EXPECT_TRUE(shows(*window, "The clip was deleted or matches a private rule."));
}

TEST_F(ClipWindowTest, turnsNotFoundWhenTheClipIsDeletedOrBecomesPrivateAndBackWhenTheRuleGoes)
{
    const auto window = open(1);
    model->setPrivate(true, std::string_view("news.example"));
    EXPECT_FALSE(window->clip());
    EXPECT_TRUE(shows(*window, "Clip Not Found"));
    model->setPrivate(false, std::string_view("news.example"));
    ASSERT_TRUE(window->clip());
    EXPECT_EQ(window->windowTitle(), "Release notes");

    model->deleteClip(1);
    EXPECT_TRUE(shows(*window, "Clip Not Found"));
    EXPECT_EQ(window->windowTitle(), "Page");
}

TEST_F(ClipWindowTest, showsALaterClipOfThePageOnceTheApplicationLearnsOfIt)
{
    const auto window = open(2);
    execute(*host->db, "UPDATE web_clips SET title = 'Pie recipes', content = 'Apple pie.' WHERE id = 2");
    host->changed();
    EXPECT_EQ(window->windowTitle(), "Pie recipes");
    EXPECT_THAT(textsOf(*window), Contains(HasSubstr("Apple pie.")));
}

TEST(KeyedWindows, keepOneWindowPerKeyAndBringItForward)
{
    WindowRouter router;
    std::vector<std::int64_t> made;
    router.registerKeyedScene("clip", [&made](std::int64_t key) {
        made.push_back(key);
        auto* window = new QWidget;
        window->setWindowTitle(QString::number(key));
        return window;
    });
    EXPECT_TRUE(router.openWindow("clip", 1));
    EXPECT_TRUE(router.openWindow("clip", 2));
    QWidget* first = router.window("clip", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(router.openWindow("clip", 1));
    EXPECT_EQ(router.window("clip", 1), first);
    EXPECT_EQ(made, (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(first->isVisible());

    // A closed window is made again on the next request.
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(router.window("clip", 1), nullptr);
    EXPECT_TRUE(router.openWindow("clip", 1));
    EXPECT_EQ(made, (std::vector<std::int64_t>{1, 2, 1}));
    EXPECT_FALSE(router.openWindow("note", 1));
    router.window("clip", 1)->close();
    router.window("clip", 2)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A scene whose windows are kept: closing hides the window, the next open shows that window again, and
// the router deletes it when it goes.
TEST(KeptWindows, showTheClosedWindowAgainAndGoWithTheRouter)
{
    QPointer<QWidget> kept;
    int made = 0;
    {
        WindowRouter router;
        router.registerScene("settings", [&made, &kept] {
            ++made;
            kept = new QWidget;
            return kept.data();
        }, WindowRouter::Closing::hides);
        router.openWindow("settings");
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->isVisible());

        router.dismissWindow("settings");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(kept->isVisible());
        router.openWindow("settings");
        EXPECT_EQ(made, 1);
        EXPECT_TRUE(kept->isVisible());
        router.dismissWindow("settings");
    }
    EXPECT_FALSE(kept);
}

} // namespace
} // namespace quillmere::test
