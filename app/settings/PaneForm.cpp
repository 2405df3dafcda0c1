#include "app/settings/PaneForm.h"

#include "app/settings/PaneHeader.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

PaneForm::PaneForm(SettingsPane pane, QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(24, 20, 24, 20);
    m_sections->setSpacing(6);
    m_sections->addWidget(new PaneHeader(pane));
    m_sections->addSpacing(10);
    m_sections->addStretch(1);
    setWidget(content);
}

QWidget* PaneForm::addFrame(const QString& header, const QString& footer)
{
    const int at = m_sections->count() - 1; // before the stretch
    int index = at;
    if (!header.isEmpty()) {
        auto* title = new QLabel(header);
        title->setObjectName("sectionHeader");
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        m_sections->insertWidget(index++, title);
    }
    auto* frame = new QFrame;
    frame->setObjectName("section");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    m_sections->insertWidget(index++, frame);
    m_lastFooter = nullptr;
    if (!footer.isEmpty()) {
        m_lastFooter = secondaryLabel(footer);
        m_lastFooter->setObjectName("sectionFooter");
        m_sections->insertWidget(index++, m_lastFooter);
    }
    m_sections->insertSpacing(index, 14);
    return frame;
}

QFormLayout* PaneForm::addSection(const QString& header, const QString& footer)
{
    auto* layout = new QFormLayout(addFrame(header, footer));
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return layout;
}

QVBoxLayout* PaneForm::addFreeSection(const QString& header, const QString& footer)
{
    return new QVBoxLayout(addFrame(header, footer));
}

QLabel* PaneForm::errorLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet("color: #d70015;");
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

void PaneForm::clearLayout(QLayout* layout)
{
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QLabel* PaneForm::secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace quillmere
