#include "app/search/AnswerView.h"

#include "app/overview/OverviewModel.h"
#include "app/search/PlainLabel.h"
#include "app/search/SearchTexts.h"
#include "app/widgets/MarkdownView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quillmere {

namespace {

QLabel* headline(QWidget* parent)
{
    auto* label = PlainLabel::create("Answer", "answerTitle", parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* caption(const QString& text, const char* name, QWidget* parent)
{
    auto* label = PlainLabel::create(text, name, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A warning line in its colour, with a theme icon before it.
QWidget* warning(const QString& icon, QStyle::StandardPixmap fallback, const QString& text, const QColor& color,
                 QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(row);
    symbol->setPixmap(QIcon::fromTheme(icon, row->style()->standardIcon(fallback)).pixmap(16, 16));
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto* label = PlainLabel::create(text, "answerProblem", row);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QString("color: %1").arg(color.name()));
    layout->addWidget(label, 1);
    return row;
}

} // namespace

AnswerView::AnswerView(OverviewModel& model, const SearchState& state, QWidget* parent)
    : QFrame(parent)
{
    setObjectName("answerCard");
    setStyleSheet("#answerCard { background-color: palette(base); border: 1px solid palette(mid); border-radius: 12px; }");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(12, 12, 12, 12);
    const SearchAnswerState& answer = state.answer;
    const QPointer<OverviewModel> owner(&model);
    const auto addRetry = [this, layout, owner] {
        auto* retry = new QPushButton("Try again", this);
        retry->setObjectName("tryAgain");
        connect(retry, &QPushButton::clicked, this, [owner] {
            if (owner)
                owner->retryAnswer();
        });
        layout->addWidget(retry, 0, Qt::AlignLeft);
    };

    switch (answer.kind) {
    case SearchAnswerState::Kind::none:
        hide();
        break;
    case SearchAnswerState::Kind::writing: {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(headline(this));
        auto* spinner = new QProgressBar(this);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 8);
        row->addWidget(spinner);
        row->addWidget(caption("writing…", "answerStatus", this));
        row->addStretch(1);
        layout->addLayout(row);
        auto* sending = PlainLabel::create(QString::fromStdString(SearchTexts::sendingText(answer.sourceCount)),
                                           "answerSending", this);
        sending->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(sending);
        break;
    }
    case SearchAnswerState::Kind::done: {
        layout->addWidget(headline(this));
        auto* text = new MarkdownView(this);
        text->setObjectName("answerText");
        text->document()->setDocumentMargin(0);
        text->showMarkdown(QString::fromStdString(answer.answer->markdown()));
        // A citation's number is checked against the answer's sources by the model before it opens one.
        connect(text, &MarkdownView::citationActivated, this, [owner](std::int64_t number) {
            if (owner)
                owner->openSource(number);
        });
        layout->addWidget(text);
        layout->addWidget(caption(QString::fromStdString(SearchTexts::answerFooter(*answer.answer)), "answerFooter", this));
        break;
    }
    case SearchAnswerState::Kind::failed:
        layout->addWidget(warning("dialog-warning", QStyle::SP_MessageBoxWarning,
                                  QString::fromStdString(SearchTexts::failureText(answer.message)), QColor(215, 0, 21),
                                  this));
        addRetry();
        break;
    case SearchAnswerState::Kind::offline:
        layout->addWidget(warning("network-offline", QStyle::SP_MessageBoxWarning,
                                  QStringLiteral("LLM not reachable – showing hits only"), QColor(224, 120, 0), this));
        addRetry();
        break;
    }
}

} // namespace quillmere
