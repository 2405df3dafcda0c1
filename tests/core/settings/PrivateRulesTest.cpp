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
    const PrivateRule typed(Uuid(), std::nullopt, std::nullopt, std::string(" https://*.Bank.example.:8443/login "),
                            std::nullopt);
    EXPECT_EQ(typed.domain, "bank.example");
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
        {"url that does not parse", rule(std::nullopt, "bank.com"), state(chrome, {}, "https://[bank.com/login"), false},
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

TEST(PrivateRule, matchesPrivatePagesAndTitlesHoweverTheyAreSpelled)
{
    struct Case {
        const char* what;
        std::optional<std::string> domain;
        std::optional<std::string> titleContains;
        std::optional<std::string> url;
        std::optional<std::string> title;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"host with a trailing dot", "bank.example", {}, "https://bank.example./", {}, true},
        {"sub-domain with a trailing dot", "bank.example", {}, "https://www.bank.example./", {}, true},
        {"source view of the page", "bank.example", {}, "view-source:https://bank.example/", {}, true},
        {"blob of the page", "bank.example", {}, "blob:https://bank.example/1234", {}, true},
        {"international rule, ASCII host", "b\u00fccher.example", {}, "https://xn--bcher-kva.example/", {}, true},
        {"ASCII rule, international host", "xn--bcher-kva.example", {}, "https://b\u00fccher.example/", {}, true},
        {"rule typed with a scheme", "https://bank.example", {}, "https://bank.example/", {}, true},
        {"rule typed with a path", "bank.example/", {}, "https://bank.example/", {}, true},
        {"rule typed with a leading dot", ".bank.example", {}, "https://bank.example/", {}, true},
        {"rule typed as a wildcard", "*.bank.example", {}, "https://www.bank.example/", {}, true},
        {"rule typed with a trailing dot", "bank.example.", {}, "https://bank.example/", {}, true},
        {"rule typed with a port", "bank.example:8443", {}, "https://bank.example:8443/", {}, true},
        {"address without a scheme", "bank.example", {}, "bank.example/login", {}, true},
        {"sub-domain without a scheme", "bank.example", {}, "www.bank.example", {}, true},
        {"host and port without a scheme", "bank.example", {}, "bank.example:8443/login", {}, true},
        {"backslash after the host", "bank.example", {}, "https://bank.example\\login", {}, true},
        {"backslashes for every slash", "bank.example", {}, "https:\\\\bank.example\\login", {}, true},
        {"tab inside the host", "bank.example", {}, "https://bank.\texample/", {}, true},
        {"line breaks inside the host", "bank.example", {}, "https://ba\r\nnk.exa\nmple/", {}, true},
        {"backslash in a source view", "bank.example", {}, "view-source:https://bank.example\\login", {}, true},
        {"title with a no-break space", {}, "my bank", {}, "My\u00a0Bank \u2013 Statement", true},
        {"title with a soft hyphen", {}, "banking", {}, "Online bank\u00ading", true},
        {"title with a zero-width space", {}, "banking", {}, "Online bank\u200bing", true},
        {"title in fullwidth letters", {}, "bank", {}, "\uff22\uff21\uff2e\uff2b", true},
        {"title with a dotted capital I", {}, "istanbul", {}, "\u0130STANBUL trip", true},
        {"look-alike: longer name", "bank.example", {}, "https://notbank.example/", {}, false},
        {"look-alike: name in front of another", "bank.example", {}, "https://bank.example.evil.test/", {}, false},
        {"look-alike: name as user name", "bank.example", {}, "https://bank.example@evil.test/", {}, false},
        {"look-alike with a trailing dot", "bank.example", {}, "https://bank.example.evil.test./", {}, false},
        {"look-alike in a source view", "bank.example", {}, "view-source:https://notbank.example/", {}, false},
        {"look-alike in a blob", "bank.example", {}, "blob:https://bank.example@evil.test/1", {}, false},
        {"look-alike of a wildcard rule", "*.bank.example", {}, "https://notbank.example/", {}, false},
        {"look-alike without a scheme", "bank.example", {}, "bank.example.evil.test/login", {}, false},
        {"look-alike: name after a backslash", "bank.example", {}, "https://evil.test\\@bank.example/", {}, false},
        {"look-alike: name in the query", "bank.example", {}, "https://evil.test/?next=\\\\bank.example", {}, false},
        {"mail address at the domain", "bank.example", {}, "mailto:me@bank.example", {}, false},
    };
    for (const auto& c : cases) {
        const ForegroundState front = state("com.google.Chrome", c.title, c.url);
        const PrivateRule made = rule(std::nullopt, c.domain, c.titleContains);
        const PrivateRule stored = storedRule(c.domain, c.titleContains);
        EXPECT_EQ(made.matches(front), c.matches) << "made: " << c.what;
        EXPECT_EQ(stored.matches(front), c.matches) << "stored: " << c.what;
        EXPECT_EQ(PrivateRules({stored}).matches(front), c.matches) << "in a set: " << c.what;
    }
}
