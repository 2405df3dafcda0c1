#include "app/details/DigestVersionsHeader.h"

#include "app/details/DetailDates.h"
#include "app/details/DetailStyle.h"
#include "app/details/Facts.h"
#include "app/details/VersionMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

void DigestVersionsHeader::addParts(QVBoxLayout& column, const std::vector<std::int64_t>& ids,
                                    const std::optional<Shown>& shown, QPushButton* generate, const TimeZone& zone,
                                    std::function<void(std::int64_t)> pick)
{
    using namespace DetailStyle;
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(label(QString("Digest"), Font::headline));
    if (ids.size() >= 2)
        header->addWidget(new VersionMenu(ids, shown->id, std::move(pick)));
    header->addStretch();
    if (generate)
        header->addWidget(generate);
    column.addLayout(header);
    if (shown)
        column.addWidget(new Facts({{"Created", DetailDates::dateAndTime(shown->createdAt, zone)},
                                    {"Model", shown->model.empty() ? "unknown" : shown->model}}));
}

} // namespace quillmere
