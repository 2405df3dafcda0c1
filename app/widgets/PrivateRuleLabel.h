#pragma once

#include "core/settings/PrivateRule.h"

#include <QWidget>

#include <string>
#include <vector>

namespace quillmere {

// One private rule on one line, as every view that lists rules shows it: for each condition it has,
// an icon and a text (the app by its name, else its id; the domain; "Title contains “…”").
class PrivateRuleLabel final : public QWidget {
    Q_OBJECT

public:
    struct Part {
        std::string icon; // a freedesktop icon name
        std::string text;
        friend bool operator==(const Part&, const Part&) = default;
    };

    static std::vector<Part> parts(const PrivateRule& rule);

    explicit PrivateRuleLabel(const PrivateRule& rule, QWidget* parent = nullptr);

    // The texts of the parts as shown, in order.
    QStringList texts() const;
};

} // namespace quillmere
