#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace quillmere {

// The small coloured label of a result's kind ("screen", "note", …) or a contact's channel ("chat", "call"):
// its text in the kind's colour on a rounded tint of it. Painted by itself: a style sheet for each of a
// list's tags made and polished a style of its own for every row.
class KindTag final : public QLabel {
    Q_OBJECT

public:
    KindTag(const QString& kind, QWidget* parent = nullptr);

    // The colour of a kind's label; gray for any text it does not know.
    static QColor tint(const QString& kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

} // namespace quillmere
