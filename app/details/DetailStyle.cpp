#include "app/details/DetailStyle.h"

#include "app/details/DetailTexts.h"
#include "app/details/SymbolLabel.h"
#include "app/overview/AnalysisText.h"
#include "app/overview/ThumbnailCache.h"
#include "app/overview/TimelineChart.h"
#include "app/widgets/LineLimitedLabel.h"
#include "app/widgets/MarkdownView.h"
#include "app/widgets/Orange.h"
#include "app/widgets/SymbolIcon.h"
#include "core/storage/StoredPath.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere::DetailStyle {

namespace {

double scale(Font font)
{
    switch (font) {
    case Font::title2:
        return 1.55;
    case Font::title3:
        return 1.3;
    case Font::headline:
        return 1.05;
    case Font::subheadline:
    case Font::callout:
        return 0.95;
    case Font::caption:
        return 0.85;
    case Font::body:
        break;
    }
    return 1.0;
}

QString hex(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

QPixmap withRoundedCorners(const QPixmap& picture, int radius)
{
    if (radius <= 0 || picture.isNull())
        return picture;
    QPixmap rounded(picture.size());
    rounded.setDevicePixelRatio(picture.devicePixelRatio());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), radius, radius);
    painter.setClipPath(outline);
    painter.drawPixmap(0, 0, picture);
    return rounded;
}

} // namespace

QString qstr(const std::string& text)
{
    return QString::fromStdString(text);
}

QString qstr(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont font(Font kind, Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale(kind));
    if (kind == Font::headline && weight == Weight::regular)
        weight = Weight::semibold;
    switch (weight) {
    case Weight::medium:
        font.setWeight(QFont::Medium);
        break;
    case Weight::semibold:
        font.setWeight(QFont::DemiBold);
        break;
    case Weight::bold:
        font.setWeight(QFont::Bold);
        break;
    case Weight::regular:
        break;
    }
    return font;
}

QColor color(Tone tone)
{
    const QPalette palette = QApplication::palette();
    switch (tone) {
    case Tone::secondary: {
        QColor text = palette.color(QPalette::WindowText);
        text.setAlphaF(0.6f);
        return text;
    }
    case Tone::orange:
        return orange();
    case Tone::red:
        return QColor(0xd0, 0x30, 0x30);
    case Tone::yellow:
        return QColor(0xc9, 0x9a, 0x06);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::primary:
        break;
    }
    return palette.color(QPalette::WindowText);
}

QLabel* label(const QString& text, Font kind, Tone tone, Weight weight)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font(kind, weight));
    if (tone != Tone::primary)
        label->setStyleSheet("color: " + hex(color(tone)) + ";");
    return label;
}

QLabel* label(const std::string& text, Font kind, Tone tone, Weight weight)
{
    return label(qstr(text), kind, tone, weight);
}

QLabel* linesLabel(const QString& text, int maxLines, Font kind, Tone tone, Weight weight)
{
    auto* label = new LineLimitedLabel(maxLines);
    label->setFont(font(kind, weight));
    if (tone != Tone::primary)
        label->setStyleSheet("color: " + hex(color(tone)) + ";");
    label->setFullText(text);
    return label;
}

QLabel* selectableLabel(const QString& text, Font kind, Tone tone, Weight weight)
{
    QLabel* shown = label(text, kind, tone, weight);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return shown;
}

QLabel* symbolLabel(std::string_view symbol, const QString& text, Font kind, Tone tone, Weight weight)
{
    QLabel* shown = tintedSymbolLabel(symbol, tone, text, kind, weight);
    if (tone != Tone::primary)
        shown->setStyleSheet("color: " + hex(color(tone)) + ";");
    return shown;
}

QLabel* tintedSymbolLabel(std::string_view symbol, Tone symbolTone, const QString& text, Font kind, Weight weight)
{
    auto* shown = new SymbolLabel(symbol, color(symbolTone), text);
    shown->setWordWrap(true);
    shown->setFont(font(kind, weight));
    return shown;
}

QLabel* symbolImage(std::string_view symbol, Font kind, Tone tone)
{
    auto* image = new QLabel;
    const QFont shown = font(kind);
    image->setFont(shown);
    const int side = QFontMetrics(shown).height();
    image->setPixmap(SymbolIcon::pixmap(symbol, side, color(tone), qApp->devicePixelRatio()));
    image->setAccessibleName(qstr(symbol));
    return image;
}

QIcon symbolIcon(std::string_view symbol, int side, Tone tone)
{
    return QIcon(SymbolIcon::pixmap(symbol, side, color(tone), qApp->devicePixelRatio()));
}

MarkdownView* markdownView()
{
    auto* view = new MarkdownView;
    view->setStyleSheet("QTextBrowser { background: transparent; }");
    view->viewport()->setAutoFillBackground(false);
    return view;
}

QVBoxLayout* scrollingColumn(QWidget& owner)
{
    auto* outer = new QVBoxLayout(&owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return column;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet("color: " + hex(QApplication::palette().color(QPalette::Mid)) + ";");
    line->setFixedHeight(1);
    return line;
}

QFrame* card(bool highlighted)
{
    auto* frame = new QFrame;
    frame->setObjectName("card");
    setHighlighted(frame, highlighted);
    return frame;
}

void setHighlighted(QFrame* card, bool highlighted)
{
    const QPalette palette = QApplication::palette();
    QColor fill = highlighted ? color(Tone::accent) : palette.color(QPalette::Base);
    if (highlighted)
        fill.setAlphaF(0.2f);
    const QColor border = highlighted ? color(Tone::accent) : palette.color(QPalette::Mid);
    card->setProperty("highlighted", highlighted);
    card->setStyleSheet("QFrame#card { background: " + hex(fill) + "; border: 1px solid " + hex(border) +
                        "; border-radius: 12px; }");
}

QPushButton* button(const QString& title, ButtonLook look)
{
    auto* pushButton = new QPushButton(title);
    styleButton(*pushButton, look);
    return pushButton;
}

void styleButton(QPushButton& button, ButtonLook look)
{
    button.setCursor(Qt::PointingHandCursor);
    switch (look) {
    case ButtonLook::link:
        button.setFlat(true);
        button.setStyleSheet("QPushButton { color: " + hex(color(Tone::accent)) +
                            "; border: none; padding: 0; text-align: left; }");
        break;
    case ButtonLook::prominent:
        button.setDefault(true);
        break;
    case ButtonLook::destructive:
        button.setStyleSheet("QPushButton { color: " + hex(color(Tone::red)) + "; }");
        break;
    case ButtonLook::bordered:
        break;
    }
    button.setProperty("look", static_cast<int>(look));
    button.setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QWidget* progressLine(const QString& text)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(36, 8);
    row->addWidget(busy);
    row->addWidget(label(text, Font::caption, Tone::secondary), 1);
    return line;
}

void clear(QLayout* layout)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
            inner->deleteLater();
        }
        if (!item->layout())
            delete item;
    }
}

QColor paletteColor(std::optional<std::size_t> index)
{
    // The timeline's colours: an application looks the same everywhere in the window.
    const std::vector<QColor>& palette = TimelineChart::palette();
    return index ? palette[*index % palette.size()] : TimelineChart::otherColor();
}

QColor appColor(std::string_view bundleId, const ActivityAggregator& aggregator)
{
    return TimelineChart::color(bundleId, aggregator);
}

std::optional<std::filesystem::path> screenshotFile(const DayScreenshot& shot,
                                                    const std::optional<std::filesystem::path>& dataDirectory)
{
    if (!shot.path || !dataDirectory)
        return std::nullopt;
    std::optional<std::filesystem::path> file = StoredPath::resolve(*dataDirectory, *shot.path);
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error))
        return std::nullopt;
    return file;
}

namespace {

// A whole picture as wide as its column allows (at most its own width, and 360 points), as tall as
// that width needs: never cropped at the sides.
class FittedPicture final : public QLabel {
public:
    explicit FittedPicture(QPixmap pixmap)
        : m_pixmap(std::move(pixmap))
    {
        setObjectName("picture");
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSize shown = fitted(width);
        return shown.height();
    }
    QSize sizeHint() const override { return fitted(naturalWidth); }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize shown = m_pixmap.size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                           m_pixmap);
    }

private:
    static constexpr int naturalWidth = 360;

    QSize fitted(int width) const
    {
        const int shownWidth = std::max(1, std::min({width, naturalWidth, std::max(1, m_pixmap.width())}));
        return {shownWidth, shownWidth * m_pixmap.height() / std::max(1, m_pixmap.width())};
    }

    QPixmap m_pixmap;
};

// The placeholder until the picture arrives, then the picture; a picture that cannot be read leaves the
// placeholder.
class PendingPicture final : public QWidget {
public:
    explicit PendingPicture(QWidget* placeholder)
        : m_layout(new QVBoxLayout(this))
        , m_placeholder(placeholder)
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(placeholder);
    }

    void showPicture(QWidget* picture)
    {
        delete m_placeholder;
        m_layout->addWidget(picture);
    }

private:
    QVBoxLayout* m_layout;
    QWidget* m_placeholder;
};

QWidget* pictureOf(const QImage& image, int height, bool fill, int cornerRadius)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (!fill)
        return new FittedPicture(withRoundedCorners(
            pixmap.width() > 360 ? pixmap.scaledToWidth(360, Qt::SmoothTransformation) : pixmap, cornerRadius));
    auto* picture = new QLabel;
    picture->setObjectName("picture");
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedHeight(height);
    picture->setMinimumWidth(10);
    picture->setPixmap(withRoundedCorners(pixmap.scaledToHeight(height, Qt::SmoothTransformation), cornerRadius));
    return picture;
}

} // namespace

QWidget* thumbnail(const std::filesystem::path& file, int maxPixels, int height, bool fill, int cornerRadius)
{
    // Decoded off the main thread, once per file and size however often the views are rebuilt; a
    // picture already decoded shows at once.
    auto* pending = new PendingPicture(picturePlaceholder(height));
    ThumbnailCache::shared().request(QString::fromStdString(file.string()), maxPixels, pending,
                                     [pending, height, fill, cornerRadius](const QImage& image) {
                                         if (!image.isNull())
                                             pending->showPicture(pictureOf(image, height, fill, cornerRadius));
                                     });
    return pending;
}

QWidget* picturePlaceholder(int height)
{
    QLabel* placeholder = symbolImage("photo", Font::title2, Tone::secondary);
    placeholder->setObjectName("picturePlaceholder");
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setFixedHeight(height);
    QColor fill = color(Tone::secondary);
    fill.setAlphaF(0.12f);
    placeholder->setStyleSheet(placeholder->styleSheet() + "background: " + hex(fill) + "; border-radius: 6px;");
    return placeholder;
}

QWidget* analysisText(const DayScreenshot& shot, bool selectable, Font font, int lineLimit)
{
    const AnalysisText shown = AnalysisText::of(shot);
    Tone tone = Tone::primary;
    const QString text = qstr(shown.text);
    switch (shown.style) {
    case AnalysisText::Style::secondary:
        tone = Tone::secondary;
        break;
    case AnalysisText::Style::failure:
        tone = Tone::red;
        break;
    case AnalysisText::Style::locked:
        tone = Tone::secondary;
        break;
    case AnalysisText::Style::normal:
        break;
    }
    QLabel* main = shown.style == AnalysisText::Style::locked ? symbolLabel("lock", text, font, tone)
                   : lineLimit > 0                            ? linesLabel(text, lineLimit, font, tone)
                                                              : label(text, font, tone);
    if (selectable)
        main->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    main->setObjectName("analysis");
    if (!shown.updating)
        return main;
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(main);
    column->addWidget(label(QString::fromUtf8("Updating analysis\u2026"), Font::caption, Tone::secondary));
    return stack;
}

} // namespace quillmere::DetailStyle
