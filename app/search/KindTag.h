#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace quillmere {

// The small coloured label of a result's kind ("screen", "note", …) or a contact's channel ("chat", "call").
class KindTag final : public QLabel {
    Q_OBJECT

public:
    KindTag(const QString& kind, QWidget* parent = nullptr);

    // The colour of a kind's label; gray for any text it does not know.
    static QColor tint(const QString& kind);
};

} // namespace quillmere
