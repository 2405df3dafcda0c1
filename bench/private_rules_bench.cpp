// Private rules are checked for every screenshot and every span a reader shows: what one check of a
// hand-made rule list costs against a browser page that none of the rules matches (every rule is tried).
#include "core/settings/PrivateRules.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace quillmere;

namespace {

const ForegroundState page{"com.google.Chrome", "Google Chrome",
                           "Quarterly report \u2013 Docs \u2013 Google Chrome",
                           "https://docs.example.com/d/quarterly/edit#heading=h.1"};

// Ten rules as a user makes them: applications, domains (one international) and title pieces.
std::vector<PrivateRule> tenRules()
{
    const auto make = [](std::optional<std::string> bundleId, std::optional<std::string> domain,
                         std::optional<std::string> title) {
        return PrivateRule(Uuid::random(), std::move(bundleId), std::nullopt, std::move(domain), std::move(title));
    };
    return {
        make("com.bank.App", {}, {}),
        make("org.keepassxc.KeePassXC", {}, {}),
        make({}, "bank.example", {}),
        make({}, "https://*.health.example/", {}),
        make({}, "b\u00fccher.example", {}),
        make({}, "mail.private.example", {}),
        make("com.google.Chrome", "payroll.example", {}),
        make({}, {}, "my bank"),
        make({}, {}, "Payslip"),
        make({}, {}, "\u0130stanbul flat"),
    };
}

void privateRulesCheckWithoutMatch(benchmark::State& state)
{
    const PrivateRules rules(tenRules());
    for (auto _ : state)
        benchmark::DoNotOptimize(rules.matches(page));
}

void privateRulesBuild(benchmark::State& state)
{
    const std::vector<PrivateRule> list = tenRules();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrivateRules(list));
}

} // namespace

BENCHMARK(privateRulesCheckWithoutMatch);
BENCHMARK(privateRulesBuild);

BENCHMARK_MAIN();
