#include "app/widgets/PrivateRuleLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>

namespace quillmere {
namespace {

using Part = PrivateRuleLabel::Part;
using ::testing::ElementsAre;

TEST(PrivateRuleLabel, namesEachConditionOfARuleInOrder)
{
    const PrivateRule byIdOnly(Uuid::random(), "org.gnome.Evolution", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_THAT(PrivateRuleLabel::parts(byIdOnly), ElementsAre(Part{"application-x-executable", "org.gnome.Evolution"}));
    const PrivateRule all(Uuid::random(), "org.gnome.Evolution", "Evolution", "bank.example", "Pay Slip");
    EXPECT_THAT(PrivateRuleLabel::parts(all),
                ElementsAre(Part{"application-x-executable", "Evolution"}, Part{"web-browser", "bank.example"},
                            Part{"format-text-bold", "Title contains \u201cPay Slip\u201d"}));
}

TEST(PrivateRuleLabel, showsTheTextsOfItsPartsAsPlainText)
{
    const PrivateRule rule(Uuid::random(), std::nullopt, std::nullopt, "bank.example", "<b>Payslip</b>");
    const PrivateRuleLabel label(rule);
    EXPECT_THAT(label.texts(), ElementsAre("bank.example", "Title contains \u201c<b>Payslip</b>\u201d"));
    for (const QLabel* part : label.findChildren<QLabel*>("privateRulePart"))
        EXPECT_EQ(part->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace quillmere
