#include "app/details/DigestBlock.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/MeetingDigestTheme.h"
#include "app/widgets/MarkdownView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

DigestBlock::DigestBlock(QWidget* stateLine, const std::optional<Text>& digest, bool stale, bool digestTheme,
                         QWidget* parent)
    : QWidget(parent)
{
    using namespace DetailStyle;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (stateLine)
        column->addWidget(stateLine);
    if (!digest)
        return;
    if (digest->truncated) {
        QLabel* notice = symbolLabel("exclamationmark.triangle.fill",
                                     qstr(DetailTexts::tokenLimitNotice(digest->thinking, "digest")), Font::caption,
                                     Tone::orange);
        notice->setObjectName("truncated");
        column->addWidget(notice);
    }
    auto* text = DetailStyle::markdownView();
    text->setObjectName("digestText");
    if (digestTheme)
        MeetingDigestTheme::apply(*text);
    text->showMarkdown(qstr(digest->response));
    if (stale) {
        auto* dim = new QGraphicsOpacityEffect(text);
        dim->setOpacity(0.7);
        text->setGraphicsEffect(dim);
    }
    column->addWidget(text);
}

QPushButton* DigestBlock::generateButton(QObject& context, bool hasDigest, bool prominent,
                                         std::function<void()> generate)
{
    using namespace DetailStyle;
    QPushButton* button =
        DetailStyle::button(hasDigest ? "Regenerate" : "Generate", prominent ? ButtonLook::bordered : ButtonLook::link);
    button->setObjectName("generateDigest");
    QObject::connect(button, &QPushButton::clicked, &context, std::move(generate));
    return button;
}

QWidget* DigestBlock::sharedStateLine(Shared kind, const char* staleText, const std::string& message)
{
    using namespace DetailStyle;
    QWidget* line = nullptr;
    switch (kind) {
    case Shared::queued:
        line = symbolLabel("hourglass", "Digest queued", Font::caption, Tone::secondary);
        break;
    case Shared::generating:
        line = progressLine(QString::fromUtf8("Writing digest\u2026"));
        break;
    case Shared::stale:
        line = symbolLabel("exclamationmark.circle", QString::fromUtf8(staleText), Font::caption,
                           Tone::orange);
        break;
    case Shared::none:
        line = label(QString("No digest"), Font::caption, Tone::secondary);
        break;
    case Shared::failed: {
        QLabel* failure = symbolLabel("exclamationmark.triangle.fill", qstr(message), Font::caption, Tone::red);
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line = failure;
        break;
    }
    }
    line->setObjectName("digestState");
    return line;
}

} // namespace quillmere
