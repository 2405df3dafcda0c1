#include "core/settings/PrivateRules.h"

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

ForegroundState state(std::string bundleId, std::optional<std::string> title = std::nullopt,
                      std::optional<std::string> url = std::nullopt)
{
    return ForegroundState{std::move(bundleId), "App", std::move(title), std::move(url)};
}

PrivateRule rule(std::optional<std::string> bundleId, std::optional<std::string> domain = std::nullopt,
                 std::optional<std::string> titleContains = std::nullopt, std::optional<std::string> appName = std::nullopt)
{
    return PrivateRule(Uuid::random(), std::move(bundleId), std::move(appName), std::move(domain),
                       std::move(titleContains));
}

// A rule as read from a hand-edited file: texts exactly as stored.
PrivateRule storedRule(std::optional<std::string> domain, std::optional<std::string> titleContains)
{
    PrivateRule stored;
    stored.domain = std::move(domain);
    stored.titleContains = std::move(titleContains);
    return stored;
}

} // namespace

TEST(PrivateRule, normalisesTheTextsItIsMadeWith)
{
    const PrivateRule made(Uuid(), std::string("  com.bank.App\n"), std::string(" \t"), std::string(" Bank.EXAMPLE.com "),
                           std::string("  Statement "));
    EXPECT_EQ(made.bundleId, "com.bank.App");
    EXPECT_EQ(made.appName, std::nullopt);
    EXPECT_EQ(made.domain, "bank.example.com");
    EXPECT_EQ(made.titleContains, "Statement");
}

TEST(PrivateRule, matchesOnlyWhenEveryConditionThatIsSetHolds)
{
    const std::string chrome = "com.google.Chrome";
    struct Case {
        const char* what;
        PrivateRule rule;
        ForegroundState state;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"app name alone is no condition", rule(std::nullopt, std::nullopt, std::nullopt, "Banking"),
         state("com.bank.App"), false},
        {"same bundle id", rule("com.bank.App"), state("com.bank.App"), true},
        {"bundle id differing in case", rule("com.bank.App"), state("com.bank.app"), false},
        {"domain itself", rule(std::nullopt, "bank.com"), state(chrome, {}, "https://bank.com/login"), true},
        {"sub-domain at any depth", rule(std::nullopt, "bank.com"), state(chrome, {}, "https://a.b.bank.com:8443/x?y"),
         true},
        {"host in another case", rule(std::nullopt, "bank.com"), state(chrome, {}, "HTTPS://WWW.Bank.COM/"), true},
        {"host merely ending in the letters", rule(std::nullopt, "bank.com"), state(chrome, {}, "https://mybank.com/"),
         false},
        {"no url", rule(std::nullopt, "bank.com"), state(chrome), false},
        {"url that does not parse", rule(std::nullopt, "bank.com"), state(chrome, {}, "bank.com/login"), false},
        {"url without host", rule(std::nullopt, "bank.com"), state(chrome, {}, "file:///home/bank.com"), false},
        {"domain in another browser", rule(chrome, "bank.com"), state("com.brave.Browser", {}, "https://bank.com/"),
         false},
        {"domain in the browser of the rule", rule(chrome, "bank.com"), state(chrome, {}, "https://bank.com/"), true},
        {"title in another case", rule(std::nullopt, std::nullopt, "payslip"), state("x", "My PAYSLIP.pdf"), true},
        {"title missing", rule(std::nullopt, std::nullopt, "payslip"), state("x"), false},
        {"title without the piece", rule(std::nullopt, std::nullopt, "payslip"), state("x", "Invoice"), false},
        {"empty title piece from a file", storedRule(std::nullopt, ""), state("x", "anything"), false},
        {"stored domain in upper case", storedRule("Bank.COM", std::nullopt), state(chrome, {}, "https://bank.com/"),
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.matches(c.state), c.matches) << c.what;
}

TEST(PrivateRules, matchesNothingWithoutStateOrRules)
{
    const PrivateRules rules({rule("com.bank.App")});
    EXPECT_FALSE(rules.matches(std::nullopt));
    EXPECT_TRUE(rules.matches(std::optional(state("com.bank.App"))));
    EXPECT_FALSE(PrivateRules::none.matches(state("com.bank.App")));
    EXPECT_TRUE(PrivateRules::none.isEmpty());
}

TEST(PrivateRules, listsEveryMatchingRuleInOrder)
{
    const PrivateRule byDomain = rule(std::nullopt, "bank.com");
    const PrivateRule byOtherApp = rule("com.other.App");
    const PrivateRule byTitle = rule(std::nullopt, std::nullopt, "Account");
    const PrivateRules rules({byDomain, byOtherApp, byTitle});
    const ForegroundState front = state("com.google.Chrome", "Account overview", "https://online.bank.com/");
    EXPECT_EQ(rules.matching(front), (std::vector<PrivateRule>{byDomain, byTitle}));
    EXPECT_TRUE(rules.matching(state("com.google.Chrome")).empty());
}
