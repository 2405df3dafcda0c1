#include "tests/app/details/WidgetTexts.h"


#include <QAbstractButton>

#include <algorithm>
#include <QLabel>
#include <QTextBrowser>

namespace quillmere::test {

namespace {

bool shown(const QWidget& root, const QWidget& widget)
{
    return widget.isVisibleTo(&root);
}

} // namespace

std::vector<std::string> textsOf(const QWidget& root)
{
    std::vector<std::string> texts;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!shown(root, *widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            texts.push_back(label->text().toStdString());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            texts.push_back(button->text().toStdString());
        else if (auto* browser = qobject_cast<QTextBrowser*>(widget))
            texts.push_back(browser->toPlainText().toStdString());
    }
    return texts;
}

bool shows(const QWidget& root, const std::string& text)
{
    const std::vector<std::string> texts = textsOf(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

QAbstractButton* buttonNamed(const QWidget& root, const QString& text)
{
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (shown(root, *button) && button->text() == text)
            return button;
    }
    return nullptr;
}

QLabel* labelNamed(const QWidget& root, const QString& objectName)
{
    for (QLabel* label : root.findChildren<QLabel*>(objectName)) {
        if (shown(root, *label))
            return label;
    }
    return nullptr;
}

int countNamed(const QWidget& root, const QString& objectName)
{
    int count = 0;
    for (QWidget* widget : root.findChildren<QWidget*>(objectName))
        count += shown(root, *widget) ? 1 : 0;
    return count;
}

} // namespace quillmere::test
