#include "app/details/ClipWindow.h"
#include "app/details/OverviewInspector.h"
#include "app/details/SummaryView.h"
#include "core/digests/SummaryStore.h"
#include "app/details/MeetingDetail.h"
#include "app/widgets/MarkdownView.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace quillmere::test {
namespace {

// Pictures of the summary page, the inspector and the clip window on the fixture day, saved under
// the build's screenshots folder for a person to look at, each checked for what it shows.
class Screenshots : public DetailsFixture {
protected:
    void SetUp() override
    {
        DetailsFixture::SetUp();
        DaySummary summary;
        summary.day = fixtureDay().key();
        summary.createdAt = at(17, 40);
        summary.coversUntil = at(17, 15);
        summary.model = "llama-3.1-8b";
        summary.response = "## Morning\n\nPlanned March in **plan.md**, then the design review agreed to ship "
                           "the cache (owner: Ana).\n\n## Afternoon\n\n- Read the release notes of 2.0\n"
                           "- Standup: nothing blocking\n- Wrote the grocery list";
        SummaryStore(host->db).insert(summary);
        storeMeetingDigest(1, at(11, 0), "# Decisions\n\nShip the cache.\n\n## Owners\n\n- Ana", true);
        storePageDigest(1, at(15, 30), "### What changed\n\nVersion 2.0 syncs faster.");
        model->load();
    }

    static bool anyShownContains(const QWidget& root, const std::string& part)
    {
        const auto texts = textsOf(root);
        return std::any_of(texts.begin(), texts.end(),
                           [&part](const std::string& text) { return text.find(part) != std::string::npos; });
    }
    static bool anyShownEndsWith(const QWidget& root, const std::string& end)
    {
        const auto texts = textsOf(root);
        return std::any_of(texts.begin(), texts.end(), [&end](const std::string& text) { return text.ends_with(end); });
    }

    void save(QWidget& widget, const QString& name)
    {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QTest::qWait(100);
        const QString folder = QUILLMERE_SCREENSHOT_DIR;
        QDir().mkpath(folder);
        const QString file = folder + "/" + name + ".png";
        ASSERT_TRUE(widget.grab().save(file));
        EXPECT_FALSE(QImage(file).isNull());
    }
};

TEST_F(Screenshots, ofTheSummaryPage)
{
    SummaryView page(*model, *host);
    page.resize(820, 1700);
    save(page, "summary-page");
    // The newest version's text, then the day's sections with their entries.
    EXPECT_TRUE(anyShownContains(page, "Planned March in plan.md"));
    for (const char* section : {"Todos", "Marked Moments", "Notes", "Meetings", "Pages"})
        EXPECT_TRUE(anyShownEndsWith(page, section)) << section;
    EXPECT_EQ(page.findChildren<QFrame*>("momentCard").size(), 3);
    EXPECT_TRUE(shows(page, "Design review"));
    EXPECT_TRUE(anyShownContains(page, "Ship the cache."));
    EXPECT_TRUE(anyShownContains(page, "Version 2.0 syncs faster."));
}

TEST_F(Screenshots, ofTheInspectorWithAMeeting)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::meeting(1));
    inspector.resize(340, 760);
    save(inspector, "inspector-meeting");
    ASSERT_NE(qobject_cast<MeetingDetail*>(inspector.detail()), nullptr);
    EXPECT_TRUE(shows(inspector, "Design review"));
    EXPECT_TRUE(anyShownContains(inspector, "Talked about the cache."));
    EXPECT_TRUE(anyShownContains(inspector, "Ship the cache."));
}

TEST_F(Screenshots, ofTheInspectorWithAMarkedMoment)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::screenshot(2));
    inspector.resize(340, 300);
    save(inspector, "inspector-marked-moment");
    EXPECT_TRUE(anyShownContains(inspector, "Marked Moment \u00b7 10:15"));
    EXPECT_TRUE(shows(inspector, "cache design"));
}

TEST_F(Screenshots, ofTheInspectorWithABrowsersSpan)
{
    OverviewInspector inspector(*model);
    for (const MergedSpan& span : model->aggregator()->merged()) {
        if (span.start == at(15, 0))
            model->setSelection(OverviewSelection::span(span.id()));
    }
    inspector.resize(340, 560);
    save(inspector, "inspector-span");
    EXPECT_TRUE(shows(inspector, "Release notes"));
    EXPECT_TRUE(anyShownContains(inspector, "Included in the summary"));
}

TEST_F(Screenshots, ofTheInspectorWithABrowser)
{
    OverviewInspector inspector(*model);
    model->setSelection(OverviewSelection::app("com.google.Chrome"));
    inspector.resize(340, 760);
    save(inspector, "inspector-browser");
    EXPECT_TRUE(shows(inspector, "Top Domains"));
    // Each domain has its lock, drawn and not written.
    const auto locks = inspector.findChildren<QPushButton*>("lockOpen");
    ASSERT_FALSE(locks.isEmpty());
    for (const QPushButton* lock : locks) {
        EXPECT_FALSE(lock->icon().isNull());
        EXPECT_TRUE(lock->text().isEmpty()) << lock->text().toStdString();
    }
}

TEST_F(Screenshots, ofTheClipWindow)
{
    execute(*host->db, "UPDATE web_clips SET content = '# Release notes\n\nVersion 2.0 syncs **faster** and "
                       "uses less memory.\n\n## Changes\n\n- Faster sync\n- A new cache\n- [Download](https://"
                       "news.example/download)\n\n| Platform | Size |\n|---|---|\n| Linux | 12 MB |\n\n"
                       "![tracking pixel](https://evil.example/pixel.png)' WHERE id = 1");
    ClipWindow window(ClipSource::of(*host), 1, calendar());
    save(window, "clip-window");
    EXPECT_TRUE(anyShownContains(window, "Version 2.0 syncs faster and uses less memory."));
    EXPECT_TRUE(anyShownContains(window, "Faster sync"));
    EXPECT_TRUE(anyShownContains(window, "12 MB"));
    // The clipped page's remote picture is never fetched: only its words remain.
    for (const MarkdownView* view : window.findChildren<MarkdownView*>())
        EXPECT_FALSE(view->toHtml().contains("<img")) << view->toHtml().toStdString();
}

} // namespace
} // namespace quillmere::test
