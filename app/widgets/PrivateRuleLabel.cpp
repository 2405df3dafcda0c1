#include "app/widgets/PrivateRuleLabel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace quillmere {

std::vector<PrivateRuleLabel::Part> PrivateRuleLabel::parts(const PrivateRule& rule)
{
    std::vector<Part> parts;
    if (rule.appName || rule.bundleId)
        parts.push_back({"application-x-executable", rule.appName ? *rule.appName : *rule.bundleId});
    if (rule.domain)
        parts.push_back({"web-browser", *rule.domain});
    if (rule.titleContains)
        parts.push_back({"format-text-bold", "Title contains \u201c" + *rule.titleContains + "\u201d"});
    return parts;
}

PrivateRuleLabel::PrivateRuleLabel(const PrivateRule& rule, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("privateRuleLabel");
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const int iconSide = fontMetrics().height();
    for (const Part& part : parts(rule)) {
        // Without the icon in the desktop's theme the text alone says it.
        if (const QIcon icon = QIcon::fromTheme(QString::fromStdString(part.icon)); !icon.isNull()) {
            auto* picture = new QLabel(this);
            picture->setPixmap(icon.pixmap(iconSide, iconSide));
            line->addWidget(picture);
        }
        auto* text = new QLabel(QString::fromStdString(part.text), this);
        text->setObjectName("privateRulePart");
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text);
    }
    line->addStretch(1);
}

QStringList PrivateRuleLabel::texts() const
{
    QStringList texts;
    for (const QLabel* part : findChildren<QLabel*>("privateRulePart", Qt::FindDirectChildrenOnly))
        texts << part->text();
    return texts;
}

} // namespace quillmere
