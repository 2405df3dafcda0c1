#include "tests/app/overview/OverviewModelFixture.h"

#include "core/notes/NoteStore.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

PrivateRule rule(std::optional<std::string> bundleId, std::optional<std::string> domain,
                 std::optional<std::string> title = std::nullopt, std::optional<std::string> appName = std::nullopt)
{
    return PrivateRule(Uuid::random(), std::move(bundleId), std::move(appName), std::move(domain), std::move(title));
}

std::vector<std::string> describe(const std::vector<PrivateRule>& rules)
{
    std::vector<std::string> texts;
    for (const PrivateRule& r : rules)
        texts.push_back(r.bundleId.value_or("-") + "|" + r.domain.value_or("-") + "|" + r.titleContains.value_or("-"));
    return texts;
}

class OverviewActionsTest : public OverviewModelFixture {
protected:
    void SetUp() override
    {
        OverviewModelFixture::SetUp();
        makeModel();
        model->select(fixtureDay());
    }

    void setRules(std::vector<PrivateRule> rules)
    {
        host->settings->update([&rules](Settings& settings) { settings.privateRules = rules; });
    }
};

TEST_F(OverviewActionsTest, marksAnAppPrivateOnceEvenBesideATitleRuleForIt)
{
    setRules({rule("code", std::nullopt, "secret")});
    model->setPrivate(true, "code", "Code");
    model->setPrivate(true, "code", "Code");
    EXPECT_THAT(describe(host->storedRules()), ElementsAre("code|-|secret", "code|-|-"));
    EXPECT_EQ(host->storedRules().back().appName, "Code");
    EXPECT_EQ(model->appRule("code")->bundleId, "code");
    EXPECT_FALSE(model->appRule("code")->titleContains);
}

TEST_F(OverviewActionsTest, marksADomainTrimmedAndLowerCasedOnlyOnce)
{
    model->setPrivate(true, "  News.Example ");
    model->setPrivate(true, "NEWS.example");
    EXPECT_THAT(describe(host->storedRules()), ElementsAre("-|news.example|-"));
    model->load();
    EXPECT_EQ(model->clips().size(), 1u);
    EXPECT_EQ(model->clips().front().url, "https://food.example/pie");
}

TEST_F(OverviewActionsTest, neverAddsARuleWithOnlyAnAppName)
{
    model->addRule(rule(std::nullopt, std::nullopt, std::nullopt, "Code"));
    model->addRule(rule(std::nullopt, std::nullopt, "   "));
    EXPECT_THAT(host->storedRules(), IsEmpty());
}

TEST_F(OverviewActionsTest, unmarkingAnAppRemovesOnlyItsFirstAppRule)
{
    setRules({rule("code", std::nullopt, "secret"), rule("code", std::nullopt), rule("code", std::nullopt),
              rule("org.gnome.Terminal", std::nullopt)});
    model->setPrivate(false, "code", "Code");
    EXPECT_THAT(describe(host->storedRules()),
                ElementsAre("code|-|secret", "code|-|-", "org.gnome.Terminal|-|-"));
}

TEST_F(OverviewActionsTest, unmarkingADomainRemovesEveryPureDomainRuleThatMatchesIt)
{
    setRules({rule(std::nullopt, "example.org"), rule(std::nullopt, "docs.example.org"),
              rule("com.google.Chrome", "docs.example.org"), rule(std::nullopt, "docs.example.org", "draft"),
              rule(std::nullopt, "other.org")});
    EXPECT_EQ(model->domainRules(std::string_view("docs.example.org")).size(), 2u);
    model->setPrivate(false, "docs.example.org");
    EXPECT_THAT(describe(host->storedRules()), ElementsAre("com.google.Chrome|docs.example.org|-",
                                                           "-|docs.example.org|draft", "-|other.org|-"));
}

TEST_F(OverviewActionsTest, removesEveryRuleThatMatchesAStateAndTouchesNothingWhenNoneDoes)
{
    setRules({rule("code", std::nullopt), rule(std::nullopt, std::nullopt, "main"), rule("org.gnome.Terminal", std::nullopt)});
    int notifications = 0;
    const Subscription observing = host->settings->observe([&notifications](const auto&) { ++notifications; });
    model->removeRules(ForegroundState{"org.example.Nothing", "Nothing", std::string("x"), std::nullopt});
    EXPECT_EQ(notifications, 0);
    model->removeRules(ForegroundState{"code", "Code", std::string("main.cpp"), std::nullopt});
    EXPECT_EQ(notifications, 1);
    EXPECT_THAT(describe(host->storedRules()), ElementsAre("org.gnome.Terminal|-|-"));

    const Uuid id = host->settings->settings().privateRules.front().id;
    model->removeRule(id);
    EXPECT_THAT(host->storedRules(), IsEmpty());
}

TEST_F(OverviewActionsTest, changesNoRulesWithoutSettings)
{
    makeHost(false);
    makeModel();
    model->setPrivate(true, "code", "Code");
    model->setPrivate(true, "news.example");
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "data" / "settings.json"));
    EXPECT_FALSE(model->appRule("code"));
    EXPECT_TRUE(model->privateRules().isEmpty());
}

TEST_F(OverviewActionsTest, deletingTheSelectedNoteClearsTheSelectionOnceItIsGoneAndTheNoteGoesAtTheReload)
{
    model->setSelection(OverviewSelection::note(3));
    const auto selectionChanges = count(&OverviewModel::selectionChanged);
    bool noteGoneWhenCleared = false;
    QObject::connect(model.get(), &OverviewModel::selectionChanged, model.get(),
                     [this, &noteGoneWhenCleared] { noteGoneWhenCleared = !NoteStore(host->db).get(3).has_value(); });
    EXPECT_TRUE(model->deleteNote(3));
    EXPECT_TRUE(noteGoneWhenCleared);
    EXPECT_EQ(*selectionChanges, 1);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(host->version, 1);
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM notes WHERE id = 3"), 0);
    model->load();
    EXPECT_EQ(model->data()->notes.size(), 2u);
}

TEST_F(OverviewActionsTest, deletingAnotherItemKeepsTheSelection)
{
    model->setSelection(OverviewSelection::note(1));
    model->deleteNote(2);
    model->deleteClip(1);
    EXPECT_EQ(model->selection(), OverviewSelection::note(1));
    EXPECT_EQ(host->version, 2);
    model->load();
    EXPECT_EQ(model->clips().size(), 1u);
    EXPECT_EQ(model->selection(), OverviewSelection::note(1));

    model->setSelection(OverviewSelection::clip(2));
    model->deleteClip(2);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM web_clips"), 0);
}

TEST_F(OverviewActionsTest, withoutTheApplicationADeletionChangesNothing)
{
    makeModel(false);
    model->setSelection(OverviewSelection::note(3));
    EXPECT_FALSE(model->deleteNote(3));
    EXPECT_EQ(model->selection(), OverviewSelection::note(3));
    EXPECT_EQ(host->version, 0);
    EXPECT_EQ(queryInt(*host->db, "SELECT count(*) FROM notes"), 3);
}

TEST_F(OverviewActionsTest, aStoredTodoBringsTheFilterBackToOpenAndAFailedOneKeepsIt)
{
    model->setTodoFilter(OverviewModel::TodoFilter::done);
    host->todoStored = false;
    EXPECT_FALSE(model->addTodo("call Ana"));
    EXPECT_EQ(model->todoFilter(), OverviewModel::TodoFilter::done);
    host->todoStored = true;
    EXPECT_TRUE(model->addTodo("call Ana"));
    EXPECT_EQ(model->todoFilter(), OverviewModel::TodoFilter::open);
    EXPECT_THAT(host->todos, ElementsAre("call Ana", "call Ana"));
    EXPECT_EQ(host->version, 1);

    makeModel(false);
    EXPECT_FALSE(model->addTodo("call Ana"));
    EXPECT_EQ(host->todos.size(), 2u);
}

TEST_F(OverviewActionsTest, showsAnAppsFirstEntryOnTheActivityPage)
{
    model->setView(OverviewModel::DayView::apps);
    model->showInActivity("org.gnome.Terminal");
    EXPECT_EQ(model->view(), OverviewModel::DayView::activity);
    EXPECT_EQ(model->selection(), OverviewSelection::span(2));
    EXPECT_EQ(model->selectedTime(), at(8, 55));
    EXPECT_EQ(preferences->text(OverviewModel::viewKey), "activity");

    model->setView(OverviewModel::DayView::apps);
    model->showInActivity("org.example.Absent");
    EXPECT_EQ(model->view(), OverviewModel::DayView::apps);
    EXPECT_EQ(model->selection(), OverviewSelection::span(2));
}

TEST_F(OverviewActionsTest, findsTheMeetingOfANoteWrittenInItsGracePeriodAndLeavesBlankNotesOut)
{
    ASSERT_EQ(model->data()->notes.size(), 3u);
    const auto followUp = model->meeting(model->data()->notes.front());
    ASSERT_TRUE(followUp);
    EXPECT_EQ(followUp->title, "Design review");
    EXPECT_FALSE(model->meeting(model->data()->notes.back()));

    NoteStore(host->db).insert(at(17, 5), u" ", u"\n", std::nullopt, calendar());
    model->load();
    EXPECT_EQ(model->data()->notes.size(), 4u);
    EXPECT_EQ(model->visibleNotes().size(), 3u);
}

TEST_F(OverviewActionsTest, readsDigestVersionsOnlyWithADatabase)
{
    execute(*host->db, "INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, duration_ms, "
                       "truncated, fingerprint) VALUES (1, 1741792000000, 'm', 'p', 'What changed.', 0, 10, 0, 'f')");
    EXPECT_EQ(model->pageDigestVersions(1).size(), 1u);
    EXPECT_THAT(model->meetingDigestVersions(1), IsEmpty());
    hideTable("page_digests");
    EXPECT_THAT(model->pageDigestVersions(1), IsEmpty());
    makeModel(false);
    EXPECT_THAT(model->pageDigestVersions(1), IsEmpty());
    EXPECT_FALSE(model->dataDirectory());
}

TEST_F(OverviewActionsTest, opensNoteWindowsThroughTheApplication)
{
    model->openNote(2);
    model->openMeetingNotes(1);
    EXPECT_THAT(host->openedNotes, ElementsAre(2));
    EXPECT_THAT(host->openedMeetingNotes, ElementsAre(1));
    EXPECT_EQ(model->dataDirectory(), sandbox() / "data");
}

TEST_F(OverviewActionsTest, buildsASearchRunnerOnlyOverAnOpenDatabase)
{
    host->settings->update([](Settings& settings) { settings.dayStartMinutes = 300; });
    const auto search = model->makeSearchRunner();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->second.options.calendar.id(), calendar().id());
    EXPECT_EQ(search->second.options.dayStartMinutes, 300);
    const SearchResults results = search->first.keyword("Groceries", search->second);
    EXPECT_FALSE(results.hits.empty());

    host->db.reset();
    EXPECT_FALSE(model->makeSearchRunner());
    makeModel(false);
    EXPECT_FALSE(model->makeSearchRunner());
}

} // namespace
} // namespace quillmere::test
