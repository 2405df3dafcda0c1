#pragma once

#include "core/tracking/ForegroundState.h"

#include <string>
#include <vector>

namespace quillmere {

class OverviewModel;

// The context menu of a focus span's row: take back the private rules that cover the span, or mark
// its application or its page's domain private.
class PrivateMenu {
public:
    enum class Action { removeRules, markApp, markDomain };

    struct Item {
        Action action = Action::markApp;
        std::string title{};

        friend bool operator==(const Item&, const Item&) = default;
    };

    // Worked out each time the menu opens, from the model's current rules.
    static std::vector<Item> items(const OverviewModel& model, const ForegroundState& state);
    static void perform(OverviewModel& model, const ForegroundState& state, Action action);
};

} // namespace quillmere
