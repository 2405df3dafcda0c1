#pragma once

#include "app/settings/SettingsPane.h"

#include <QScrollArea>

class QFormLayout;
class QLayout;
class QLabel;
class QVBoxLayout;

namespace quillmere {

// The grouped form every settings pane is: the pane's header, then sections, each with an optional
// header, its rows in a frame, and an optional footer that explains them.
class PaneForm : public QScrollArea {
    Q_OBJECT

public:
    explicit PaneForm(SettingsPane pane, QWidget* parent = nullptr);

    // A new section; its rows go into the returned layout (label on the left, control on the right).
    QFormLayout* addSection(const QString& header = {}, const QString& footer = {});
    // The footer label of the last section added, to change its text later.
    QLabel* lastFooter() const { return m_lastFooter; }
    // A section holding free content.
    QVBoxLayout* addFreeSection(const QString& header = {}, const QString& footer = {});
    // A red caption line for errors.
    static QLabel* errorLabel(QWidget* parent = nullptr);
    // Empties a layout of rows built afresh; the widgets go later, since one of them may be the button
    // whose click rebuilt the rows.
    static void clearLayout(QLayout* layout);
    // A secondary (grey) line.
    static QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);

private:
    QWidget* addFrame(const QString& header, const QString& footer);

    QVBoxLayout* m_sections;
    QLabel* m_lastFooter = nullptr;
};

} // namespace quillmere
