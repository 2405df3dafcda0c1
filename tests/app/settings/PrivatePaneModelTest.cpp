#include "app/settings/PrivatePaneModel.h"

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/DesktopEntries.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using PrivatePaneModelTest = SettingsFixture;

TEST_F(PrivatePaneModelTest, normalizesATypedDomain)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    const std::vector<Case> cases{
        {"bank.example", "bank.example"},
        {"  WWW.Bank.Example/login/now ", "bank.example"},
        {"https://www.Bank.example:8443/login?x=1", "bank.example"},
        {"http://sub.bank.example/", "sub.bank.example"},
        {"file:///etc/passwd", ""},
        {"bank.example:8443/path", "bank.example:8443"},
        {"//bank.example/x", "bank.example"},
        {"www.", ""},
        {"///", ""},
        {"", ""},
        {"www.www.example", "www.example"},
        {"two words.example", "two words.example"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivatePaneModel::normalizedDomain(c.typed), c.stored) << c.typed;
}

TEST_F(PrivatePaneModelTest, addsARuleToTheSettingsFileAndClearsTheInputs)
{
    startFresh();
    PrivatePaneModel pane(store());
    pane.setApp(AppChoice{"org.gnome.Evolution", "Evolution"});
    pane.setDomain("  WWW.Bank.example/login");
    pane.setTitle("  Payslip ");
    ASSERT_TRUE(pane.canAdd());
    pane.addRule();
    ASSERT_EQ(pane.rules().size(), 1u);
    const PrivateRule& rule = pane.rules().front();
    EXPECT_EQ(rule.bundleId, "org.gnome.Evolution");
    EXPECT_EQ(rule.appName, "Evolution");
    EXPECT_EQ(rule.domain, "bank.example");
    EXPECT_EQ(rule.titleContains, "Payslip");
    EXPECT_EQ(pane.domain(), "");
    EXPECT_EQ(pane.title(), "");
    EXPECT_EQ(pane.appMenuTitle(), "Any app");
    EXPECT_EQ(SettingsStore::read(data).privateRules, pane.rules());
}

TEST_F(PrivatePaneModelTest, blankInputsGiveNoRule)
{
    startFresh();
    PrivatePaneModel pane(store());
    pane.setDomain("   ");
    pane.setTitle(" \t ");
    EXPECT_FALSE(pane.canAdd());
    pane.setDomain("www.");
    EXPECT_FALSE(pane.canAdd());
    pane.addRule();
    EXPECT_TRUE(pane.rules().empty());
}

TEST_F(PrivatePaneModelTest, theSameConditionsTwiceGiveTwoRulesAndDeletingOneKeepsTheOther)
{
    startFresh();
    PrivatePaneModel pane(store());
    for (int time = 0; time < 2; ++time) {
        pane.setApp(AppChoice{"org.gnome.Evolution", "Evolution"});
        pane.addRule();
    }
    ASSERT_EQ(pane.rules().size(), 2u);
    const Uuid kept = pane.rules()[1].id;
    pane.deleteRule(pane.rules()[0].id);
    ASSERT_EQ(pane.rules().size(), 1u);
    EXPECT_EQ(pane.rules()[0].id, kept);
    EXPECT_EQ(SettingsStore::read(data).privateRules.size(), 1u);
}

TEST_F(PrivatePaneModelTest, offersInstalledAndRunningApplicationsButNeverThisOne)
{
    const auto entry = [](std::string id, std::string name, std::string exec) {
        DesktopEntry e;
        e.id = std::move(id);
        e.name = std::move(name);
        e.executable = std::move(exec);
        return e;
    };
    const DesktopEntries entries({entry("org.gnome.Evolution", "Evolution", "evolution"),
                                  entry("de.orvanto.Quillmere", "Quillmere", "quillmere"),
                                  entry("app10", "App 10", "app10"), entry("app9", "app 9", "app9")});
    const AppIdentityResolver resolver(entries);
    std::vector<std::string> names;
    for (const AppChoice& choice : AppChoice::installed(entries, resolver))
        names.push_back(choice.name);
    EXPECT_THAT(names, ElementsAre("app 9", "App 10", "Evolution"));

    // A process folder of this user: two copies of one program, a background program, and this one.
    const auto proc = sandbox() / "proc";
    for (const auto& [pid, program] : std::vector<std::pair<std::string, std::string>>{
             {"100", "/usr/bin/evolution"}, {"101", "/usr/bin/evolution"}, {"102", "/usr/libexec/tracker-miner"},
             {"103", "/opt/quillmere/quillmere"}}) {
        std::filesystem::create_directories(proc / pid);
        std::filesystem::create_symlink(program, proc / pid / "exe");
    }
    std::filesystem::create_directories(proc / "self-not-a-pid");
    EXPECT_THAT(AppChoice::running(resolver, proc), ElementsAre(AppChoice{"org.gnome.Evolution", "Evolution"}));
}

} // namespace
