#include "app/details/ClipDetail.h"
#include "app/details/MeetingDetail.h"
#include "app/details/MeetingDigestTheme.h"
#include "app/details/MeetingsSection.h"
#include "app/details/OverviewInspector.h"
#include "app/details/PagesSection.h"
#include "app/details/SummaryView.h"
#include "app/widgets/MarkdownView.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>

namespace quillmere::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = MeetingDigestState::Kind;

class DigestViewsTest : public DetailsFixture {};

// The row of the design review (meeting 1) in the meetings section.
QFrame* designReview(const QWidget& section)
{
    for (QFrame* row : section.findChildren<QFrame*>("clickable")) {
        if (row->property("meetingId").value<qint64>() == 1)
            return row;
    }
    return nullptr;
}

struct StateCase {
    const char* name;
    std::optional<DigestActivity> activity;
    bool windowOpen;
    int storedDigest; // 0 none, 1 current, 2 older input
    std::string stateLine;
    std::string button; // empty: no button
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

class MeetingDigestStates : public DigestViewsTest, public testing::WithParamInterface<StateCase> {};

TEST_P(MeetingDigestStates, showTheirLineAndOfferGeneratingOnlyWhenAllowed)
{
    const StateCase& c = GetParam();
    if (c.activity)
        host->activities = {{1, *c.activity}};
    if (c.windowOpen)
        host->openMeetingNotesIds = {1};
    if (c.storedDigest)
        storeMeetingDigest(1, at(11, 0), "Agreed to ship the cache.", c.storedDigest == 1);
    model->load();
    MeetingsSection section(*model);
    QFrame* row = designReview(section);
    ASSERT_NE(row, nullptr);
    auto* line = row->findChild<QWidget*>("digestState");
    if (c.stateLine.empty()) {
        EXPECT_EQ(line, nullptr);
    } else {
        ASSERT_NE(line, nullptr);
        EXPECT_THAT(textsOf(*row), Contains(HasSubstr(c.stateLine)));
    }
    auto* generate = row->findChild<QPushButton*>("generateDigest");
    if (c.button.empty()) {
        EXPECT_EQ(generate, nullptr);
    } else {
        ASSERT_NE(generate, nullptr);
        EXPECT_EQ(generate->text().toStdString(), c.button);
    }
    EXPECT_EQ(row->findChildren<MarkdownView*>("digestText").size(), c.storedDigest ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    MeetingsSection, MeetingDigestStates,
    testing::Values(StateCase{"none", std::nullopt, false, 0, "No digest", "Generate"},
                    StateCase{"waiting", std::nullopt, true, 0, "Waiting for the grace period or the notes window", "Generate"},
                    StateCase{"queued", DigestActivity::queued(), false, 0, "Digest queued", ""},
                    StateCase{"generating", DigestActivity::generating(), false, 1, "Writing digest\u2026", ""},
                    StateCase{"failed", DigestActivity::failed("The meeting is too long."), false, 1,
                              "The meeting is too long.", "Regenerate"},
                    StateCase{"ready", std::nullopt, false, 1, "", "Regenerate"},
                    StateCase{"stale", std::nullopt, false, 2,
                              "Stale \u2014 the meeting changed since this digest was written", "Regenerate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigestViewsTest, aStaleDigestIsDimmedAndACurrentOneIsNot)
{
    storeMeetingDigest(1, at(11, 0), "Old.", false);
    storeMeetingDigest(2, at(17, 0), "New.", true);
    model->load();
    MeetingsSection section(*model);
    const auto texts = section.findChildren<MarkdownView*>("digestText");
    ASSERT_EQ(texts.size(), 2);
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(texts[0]->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.7);
    EXPECT_EQ(texts[1]->graphicsEffect(), nullptr);
}

TEST_F(DigestViewsTest, anOpenMeetingShowsNowAndNeitherButtonNorDigest)
{
    execute(*host->db, "UPDATE meetings SET ended_at = NULL WHERE id = 2");
    model->load();
    MeetingsSection section(*model);
    EXPECT_TRUE(shows(section, "16:00 \u2013 now"));
    EXPECT_TRUE(shows(section, "10:00 \u2013 10:30"));
    EXPECT_EQ(section.findChildren<QPushButton*>("generateDigest").size(), 1);
    EXPECT_EQ(section.findChildren<QWidget*>("digestState").size(), 1);
    EXPECT_EQ(section.findChildren<QPushButton*>().size(), 3); // two "Notes" links and one "Generate"
}

TEST_F(DigestViewsTest, aClickSelectsAMeetingAndADoubleClickOpensItsNotes)
{
    MeetingsSection section(*model);
    QTest::mouseClick(designReview(section), Qt::LeftButton);
    EXPECT_EQ(model->selection(), OverviewSelection::meeting(1));
    QTest::mouseDClick(designReview(section), Qt::LeftButton);
    EXPECT_THAT(host->openedMeetingNotes, ElementsAre(1));
    buttonNamed(section, "Notes")->click();
    EXPECT_THAT(host->openedMeetingNotes, ElementsAre(1, 1));
}

TEST_F(DigestViewsTest, theMeetingDetailListsVersionsNewestFirstAndShowsThePickedOne)
{
    storeMeetingDigest(1, at(11, 0), "First take.", false, "");
    storeMeetingDigest(1, at(12, 0), "Second take.", false, "model-b");
    storeMeetingDigest(1, at(13, 0), "Third take.", true, "model-c");
    storeMeetingDigest(1, at(14, 0), "Fourth take.", false, "model-d");
    model->load();
    ASSERT_EQ(model->digestStates().at(1).kind, Kind::stale);
    MeetingDetail detail(*model, 1);
    auto* menu = detail.findChild<QComboBox*>("versionMenu");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> entries;
    for (int i = 0; i < menu->count(); ++i)
        entries.push_back(menu->itemText(i).toStdString());
    EXPECT_THAT(entries, ElementsAre("Version 4", "Version 3", "Version 2", "Version 1"));
    EXPECT_EQ(menu->currentIndex(), 0);
    EXPECT_TRUE(shows(detail, "model-d"));
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("Stale")));

    menu->activated(3);
    EXPECT_TRUE(shows(detail, "unknown"));
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("First take.")));
    // An older version is shown as it is, while the button keeps the meeting's state.
    EXPECT_THAT(textsOf(detail), Not(Contains(HasSubstr("Stale"))));
    EXPECT_EQ(buttonNamed(detail, "Regenerate")->property("look").toInt(), 1);

    // A reload keeps the picked version.
    model->load();
    detail.refresh();
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("First take.")));
}

TEST_F(DigestViewsTest, aMeetingDetailWithoutDigestShowsItsStateAndNotes)
{
    MeetingDetail detail(*model, 2);
    EXPECT_EQ(detail.findChild<QComboBox*>("versionMenu"), nullptr);
    EXPECT_TRUE(shows(detail, "No digest"));
    EXPECT_TRUE(shows(detail, "Generate"));
    EXPECT_FALSE(shows(detail, "Created"));
    EXPECT_THAT(textsOf(detail), Contains(HasSubstr("Nothing blocking.")));
    EXPECT_TRUE(shows(detail, "16:00 \u2013 16:30"));
    EXPECT_TRUE(shows(detail, "30 min"));
}

TEST_F(DigestViewsTest, blankMeetingNotesReadNoNotes)
{
    execute(*host->db, "UPDATE meetings SET notes = '  \n\n ' WHERE id = 1");
    model->load();
    MeetingDetail detail(*model, 1);
    EXPECT_TRUE(shows(detail, "No notes"));
}

TEST_F(DigestViewsTest, pageRowsTellTheirOriginAndDigestState)
{
    storePageDigest(1, at(15, 30), "## Summary\n\nWhat changed.");
    host->pageDigestEntries[1].first = PageDigestState{PageDigestState::Kind::stale, {}};
    host->pageDigestEntries[2] = {PageDigestState{PageDigestState::Kind::queued, {}}, std::nullopt};
    model->load();
    PagesSection section(*model);
    EXPECT_TRUE(shows(section, "news.example \u00b7 15:02, updated 15:15"));
    EXPECT_TRUE(shows(section, "food.example \u00b7 17:10"));
    EXPECT_THAT(textsOf(section), Contains(HasSubstr("Stale \u2014 the page was clipped again with other content")));
    EXPECT_THAT(textsOf(section), Contains(HasSubstr("Digest queued")));
    // The queued page has no button at all; the stale one may be regenerated.
    const auto buttons = section.findChildren<QPushButton*>("generateDigest");
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "Regenerate");
    // The title is shown as stored, blanks and all, with its address as help.
    auto* title = section.findChildren<QLabel*>("clipTitle").at(1);
    EXPECT_EQ(title->text(), "  Recipes  ");
    EXPECT_EQ(title->toolTip(), "https://food.example/pie");
}

// A digest asked for further down a page: as its state changes from queued to being written, the page
// and the inspector stay where the user was, with the meeting in view.
TEST_F(DigestViewsTest, thePagesKeepAMeetingsDigestInViewWhileItsStateChanges)
{
    storeMeetingDigest(1, at(11, 0), "Agreed to ship the cache.\n\n- Ana writes the notes\n- Ben books the room", false);
    model->load();
    model->setSelection(OverviewSelection::meeting(1));
    SummaryView page(*model, *host);
    OverviewInspector inspector(*model);
    for (QWidget* shown : std::initializer_list<QWidget*>{&page, &inspector}) {
        shown->resize(520, 240);
        shown->show();
    }
    const auto settleAll = [] {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    };
    settleAll();
    // Each page scrolled to the meeting's digest.
    struct Place {
        QScrollArea* scroll;
        int value;
    };
    std::vector<Place> places;
    for (QWidget* shown : std::initializer_list<QWidget*>{&page, &inspector}) {
        auto* scroll = shown->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const auto digests = shown->findChildren<MarkdownView*>("digestText");
        ASSERT_FALSE(digests.empty());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scroll->ensureWidgetVisible(digests.front(), 0, 0);
        settleAll();
        ASSERT_GT(scroll->verticalScrollBar()->value(), 0) << shown->objectName().toStdString();
        places.push_back({scroll, scroll->verticalScrollBar()->value()});
    }

    for (const DigestActivity& activity : {DigestActivity::queued(), DigestActivity::generating()}) {
        host->activities = {{1, activity}};
        model->load();
        settleAll();
        for (const Place& place : places) {
            SCOPED_TRACE(place.scroll->parentWidget()->objectName().toStdString());
            // Where it was, or as near as a page that lost its button's height lets it be.
            const QScrollBar* bar = place.scroll->verticalScrollBar();
            EXPECT_EQ(bar->value(), std::min(place.value, bar->maximum()));
            EXPECT_GT(bar->value(), 0);
            const auto digests = place.scroll->findChildren<MarkdownView*>("digestText");
            ASSERT_FALSE(digests.empty());
            const QRect where(digests.front()->mapTo(place.scroll->viewport(), QPoint()), digests.front()->size());
            EXPECT_TRUE(place.scroll->viewport()->rect().intersects(where));
        }
    }
}

TEST_F(DigestViewsTest, theDigestThemeDrawsEveryHeadingLevelAlike)
{
    MarkdownView themed;
    MeetingDigestTheme::apply(themed);
    themed.showMarkdown("# Decisions\n\nship it\n\n###### Owners\n\nAna");
    MarkdownView plain;
    plain.showMarkdown("# Decisions\n\nship it\n\n###### Owners\n\nAna");
    std::vector<QTextCharFormat> headings;
    std::vector<QTextCharFormat> paragraphs;
    for (QTextBlock block = themed.document()->begin(); block.isValid(); block = block.next()) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        (block.blockFormat().headingLevel() > 0 ? headings : paragraphs).push_back(format);
    }
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0].fontCapitalization(), QFont::AllUppercase);
    EXPECT_EQ(headings[1].fontCapitalization(), QFont::AllUppercase);
    EXPECT_EQ(headings[0].font(), headings[1].font());
    EXPECT_EQ(headings[0].foreground(), headings[1].foreground());
    EXPECT_NE(headings[0].foreground().color(), paragraphs.front().foreground().color());
    EXPECT_EQ(headings[0].fontWeight(), QFont::DemiBold);
    // Smaller than the text around it, where the base theme makes a first-level heading larger.
    EXPECT_LT(headings[0].property(QTextFormat::FontSizeAdjustment).toInt(), 0);
    const QTextBlock plainHeading = plain.document()->findBlockByNumber(0);
    EXPECT_GT(plainHeading.begin().fragment().charFormat().property(QTextFormat::FontSizeAdjustment).toInt(), 0);
    // The text itself is not changed, and paragraphs look as without the theme.
    EXPECT_THAT(themed.toPlainText().toStdString(), HasSubstr("Decisions"));
    const QTextBlock plainParagraph = plain.document()->findBlockByNumber(1);
    EXPECT_EQ(paragraphs.front().font(), plainParagraph.begin().fragment().charFormat().font());
}

} // namespace
} // namespace quillmere::test
