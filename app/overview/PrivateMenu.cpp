#include "app/overview/PrivateMenu.h"

#include "app/overview/OverviewModel.h"
#include "core/base/Uuid.h"
#include "core/day/ActivityAggregator.h"
#include "core/settings/PrivateRule.h"

namespace quillmere {

std::vector<PrivateMenu::Item> PrivateMenu::items(const OverviewModel& model, const ForegroundState& state)
{
    if (model.privateRules().matches(state))
        return {{Action::removeRules, "Remove Private Rule"}};
    std::vector<Item> items{{Action::markApp, "Mark App as Private"}};
    if (ActivityAggregator::domain(state.url))
        items.push_back({Action::markDomain, "Mark Domain as Private"});
    return items;
}

void PrivateMenu::perform(OverviewModel& model, const ForegroundState& state, Action action)
{
    switch (action) {
    case Action::removeRules: model.removeRules(state); break;
    case Action::markApp:
        model.addRule(PrivateRule(Uuid::random(), state.bundleId, state.appName, std::nullopt, std::nullopt));
        break;
    case Action::markDomain:
        if (const auto domain = ActivityAggregator::domain(state.url))
            model.addRule(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, *domain, std::nullopt));
        break;
    }
}

} // namespace quillmere
