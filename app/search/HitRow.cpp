#include "app/search/HitRow.h"

#include "app/overview/OverviewModel.h"
#include "app/search/ElidedLabel.h"
#include "app/search/KindTag.h"
#include "app/search/SearchTexts.h"
#include "app/search/SnippetLabel.h"
#include "app/search/SnippetText.h"
#include "app/widgets/DigitFont.h"
#include "core/search/SearchKind.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

namespace quillmere {

namespace {

std::string hitKey(const SearchHit& hit)
{
    return "hit|" + std::to_string(hit.id);
}

} // namespace

HitRow::HitRow(OverviewModel& model, const SearchHit& hit, const std::optional<SearchHitText>& text,
               const std::vector<std::string>& terms, std::optional<int> number, bool showsDay, QWidget* parent)
    : ClickableRow("hitRow", hitKey(hit), model.searchSelectionKey() == hitKey(hit),
                   [model = QPointer<OverviewModel>(&model), hit] {
                       if (model)
                           model->openHit(hit);
                   },
                   parent)
{
    setProperty("hitId", QVariant::fromValue<qlonglong>(hit.id));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(10);

    auto* time = new QLabel(QString::fromStdString(SearchTexts::hitTime(hit, model.day(), number, showsDay)), this);
    time->setObjectName("hitTime");
    time->setFont(withMonospacedDigits(time->font()));
    time->setTextFormat(Qt::PlainText);
    time->setMinimumWidth(number ? 120 : 44);
    time->setForegroundRole(QPalette::PlaceholderText);
    time->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(time, 0, Qt::AlignTop);
    layout->addWidget(new KindTag(QString::fromUtf8(searchKindLabel(hit.kind).data(),
                                                    static_cast<int>(searchKindLabel(hit.kind).size())),
                                  this),
                      0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(QString::fromStdString(SearchTexts::hitTitle(hit, text)), this);
    title->setObjectName("hitTitle");
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    texts->addWidget(title);
    if (text) {
        const QString snippet = SnippetText::html(text->text, terms, palette().color(QPalette::WindowText));
        texts->addWidget(new SnippetLabel(snippet, this));
    }
    layout->addLayout(texts, 1);
}

} // namespace quillmere
