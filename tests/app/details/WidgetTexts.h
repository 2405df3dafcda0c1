#pragma once

#include <QString>

#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace quillmere::test {

// The texts a user would read in a widget tree, in the order the widgets were made: labels, buttons
// and check boxes that are not hidden, and the plain text of Markdown views.
std::vector<std::string> textsOf(const QWidget& root);
// True when some shown text of the tree equals `text`.
bool shows(const QWidget& root, const std::string& text);
// The shown button (check box included) with that text; null when there is none.
QAbstractButton* buttonNamed(const QWidget& root, const QString& text);
// The shown label with that object name; null when there is none.
QLabel* labelNamed(const QWidget& root, const QString& objectName);
// How many shown widgets of the tree have that object name.
int countNamed(const QWidget& root, const QString& objectName);

} // namespace quillmere::test
