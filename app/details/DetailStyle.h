#pragma once

#include "core/day/ActivityAggregator.h"
#include "core/day/DayScreenshot.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quillmere {

class MarkdownView;

// The looks the details share: text styles, colours, symbols, cards and buttons. Every text built
// here from outside data is plain text.
namespace DetailStyle {

enum class Font { body, title2, title3, headline, subheadline, callout, caption };
enum class Weight { regular, medium, semibold, bold };
enum class Tone { primary, secondary, orange, red, yellow, accent };

// The fonts in use draw digits at one width already.
QFont font(Font font, Weight weight = Weight::regular);
QColor color(Tone tone);

// A plain-text label that wraps.
QLabel* label(const QString& text, Font font = Font::body, Tone tone = Tone::primary, Weight weight = Weight::regular);
QLabel* label(const std::string& text, Font font = Font::body, Tone tone = Tone::primary,
              Weight weight = Weight::regular);
// A plain-text label that wraps into whole lines, at most `maxLines`, the last ending in "…" when the
// text goes on.
QLabel* linesLabel(const QString& text, int maxLines, Font font = Font::body, Tone tone = Tone::primary,
                   Weight weight = Weight::regular);
// The same with text the user can select and copy.
QLabel* selectableLabel(const QString& text, Font font = Font::body, Tone tone = Tone::primary,
                        Weight weight = Weight::regular);
// A symbol before a text, both in the tone: the symbols are named as the design names them and
// drawn as icons (SymbolIcon).
QLabel* symbolLabel(std::string_view symbol, const QString& text, Font font, Tone tone,
                    Weight weight = Weight::regular);
// A symbol in its own tone before a text in the primary tone.
QLabel* tintedSymbolLabel(std::string_view symbol, Tone symbolTone, const QString& text, Font font,
                          Weight weight = Weight::regular);
// A symbol alone, as high as a line of the font, in the tone.
QLabel* symbolImage(std::string_view symbol, Font font, Tone tone);
// The symbol's picture `side` pixels square in the tone, for buttons.
QIcon symbolIcon(std::string_view symbol, int side, Tone tone);

// A Markdown view that lets the page's background show through.
MarkdownView* markdownView();

QFrame* divider();
// A rounded card with a hairline border; `highlighted` gives it the accent look.
QFrame* card(bool highlighted = false);
void setHighlighted(QFrame* card, bool highlighted);

enum class ButtonLook { link, bordered, prominent, destructive };
QPushButton* button(const QString& title, ButtonLook look = ButtonLook::bordered);
// Gives a button made elsewhere the look, as `button` does.
void styleButton(QPushButton& button, ButtonLook look);

// A small busy indicator with a caption beside it.
QWidget* progressLine(const QString& text);

// Fills `owner` with a frameless area that scrolls only up and down and returns the column in it.
QVBoxLayout* scrollingColumn(QWidget& owner);

// Deletes everything the layout holds, nested layouts included, once control returns to the loop;
// the widgets leave the tree at once.
void clear(QLayout* layout);

// A colour of the window's palette by position; gray for none.
QColor paletteColor(std::optional<std::size_t> index);
// The colour of an application everywhere in the window.
QColor appColor(std::string_view bundleId, const ActivityAggregator& aggregator);

// The image file of a screenshot inside the data folder, only when it exists.
std::optional<std::filesystem::path> screenshotFile(const DayScreenshot& shot,
                                                    const std::optional<std::filesystem::path>& dataDirectory);
// The screenshot's picture at most `maxPixels` on its longer side, upright, with corners rounded by
// `cornerRadius`; a placeholder when it cannot be read.
QWidget* thumbnail(const std::filesystem::path& file, int maxPixels, int height, bool fill, int cornerRadius);
// A rounded grey box with a symbol, where a picture is missing.
QWidget* picturePlaceholder(int height);

// A screenshot's description, or the state of its analysis, in the font; with a line limit above 0 the
// text shows at most that many whole lines.
QWidget* analysisText(const DayScreenshot& shot, bool selectable, Font font = Font::body, int lineLimit = 0);

QString qstr(const std::string& text);
QString qstr(std::string_view text);

} // namespace DetailStyle

} // namespace quillmere
