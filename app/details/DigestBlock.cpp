#include "app/details/DigestBlock.h"

#include "app/details/DetailStyle.h"
#include "app/details/DetailTexts.h"
#include "app/details/MeetingDigestTheme.h"
#include "app/widgets/MarkdownView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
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

} // namespace quillmere
