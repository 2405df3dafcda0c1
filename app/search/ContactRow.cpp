#include "app/search/ContactRow.h"

#include "app/overview/OverviewModel.h"
#include "app/search/ElidedLabel.h"
#include "app/search/KindTag.h"
#include "app/search/PlainLabel.h"
#include "app/search/SearchTexts.h"
#include "app/widgets/DigitFont.h"
#include "core/day/FormatDuration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace quillmere {

ContactRow::ContactRow(OverviewModel& model, const Contact& contact, QWidget* parent)
    : ClickableRow("contactRow", "contact|" + contact.id(), model.searchSelectionKey() == "contact|" + contact.id(),
                   [model = QPointer<OverviewModel>(&model), contact] {
                       if (model)
                           model->openContact(contact);
                   },
                   parent)
{
    setProperty("contactId", QString::fromStdString(contact.id()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 5, 8, 5);
    layout->setSpacing(12);
    auto* day = PlainLabel::create(QString::fromStdString(SearchTexts::dayTitle(contact.dayKey, model.day())),
                                   "contactDay", this);
    day->setFixedWidth(90);
    layout->addWidget(day);
    auto* span = PlainLabel::create(QString::fromStdString(SearchTexts::contactSpan(contact)), "contactSpan", this);
    span->setFont(withMonospacedDigits(span->font()));
    span->setFixedWidth(100);
    layout->addWidget(span);
    layout->addWidget(new KindTag(contact.channel == Contact::Channel::call ? "call" : "chat", this));
    if (const auto detail = SearchTexts::contactDetail(contact)) {
        auto* label = new ElidedLabel(QString::fromStdString(*detail), this);
        label->setObjectName("contactDetail");
        label->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(label, 1);
    }
    layout->addStretch(1);
    auto* duration = PlainLabel::create(QString::fromStdString(formatDuration(Seconds(contact.duration()))),
                                        "contactDuration", this);
    duration->setForegroundRole(QPalette::PlaceholderText);
    duration->setFont(withMonospacedDigits(duration->font()));
    layout->addWidget(duration);
}

} // namespace quillmere
