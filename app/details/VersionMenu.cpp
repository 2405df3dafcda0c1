#include "app/details/VersionMenu.h"

namespace quillmere {

VersionMenu::VersionMenu(const std::vector<std::int64_t>& ids, std::int64_t shownId,
                         std::function<void(std::int64_t)> picked, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName("versionMenu");
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (std::size_t i = ids.size(); i > 0; --i) {
        addItem("Version " + QString::number(i), QVariant::fromValue<qint64>(ids[i - 1]));
        if (ids[i - 1] == shownId)
            setCurrentIndex(count() - 1);
    }
    connect(this, &QComboBox::activated, this, [this, picked = std::move(picked)](int index) {
        picked(itemData(index).value<qint64>());
    });
}

} // namespace quillmere
