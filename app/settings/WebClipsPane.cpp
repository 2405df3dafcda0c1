#include "app/settings/WebClipsPane.h"

#include "app/widgets/FileManagerReveal.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/widgets/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// A fixed instruction with its addresses in a code style; the text is ours, never outside input.
QLabel* instruction(const QString& html)
{
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

WebClipsPane::WebClipsPane(WebClipsPaneModel* model, QWidget* parent)
    : PaneForm(SettingsPane::webClips, parent)
    , m_model(model)
    , m_button(new QPushButton)
    , m_reveal(new QPushButton("Show Extension Folder"))
{
    m_model->setParent(this);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(qText(WebClipsPaneModel::browsersText)));
    for (MiddleElidedLabel*& state : m_states) {
        state = new MiddleElidedLabel(2);
        texts->addWidget(state);
    }
    row->addLayout(texts, 1);
    row->addWidget(m_button);
    addFreeSection("Browsers", qText(WebClipsPaneModel::browsersFooter))->addLayout(row);

    QVBoxLayout* load = addFreeSection(
        "Load the extension",
        "A clip keeps the page's title, URL, time and main content as Markdown. It is sent in full to the model for "
        "its page digest. The extension does not run in incognito windows, and pages matching a private rule are not "
        "clipped.");
    load->addWidget(instruction("1. Open <code>chrome://extensions</code> in Chrome or Chromium, or "
                                "<code>brave://extensions</code> in Brave."));
    load->addWidget(instruction("2. Turn on \"Developer mode\"."));
    load->addWidget(instruction("3. Select \"Load unpacked\" and choose the folder \"Show Extension Folder\" opens."));
    load->addWidget(secondaryLabel(
        "After a Quillmere update, select the reload button of the extension there, or restart the browser."));
    auto* shortcut = new QHBoxLayout;
    m_shortcut = instruction("<span>The shortcut " + qText(WebClipsPaneModel::clipShortcut).toHtmlEscaped() +
                             " clips the page; change it at <code>chrome://extensions/shortcuts</code>.</span>");
    shortcut->addWidget(m_shortcut, 1);
    shortcut->addWidget(m_reveal);
    load->addLayout(shortcut);

    connect(m_button, &QPushButton::clicked, m_model, &WebClipsPaneModel::pressButton);
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (const auto folder = m_model->extensionFolder())
            revealInFileManager(*folder);
    });
    connect(m_model, &WebClipsPaneModel::changed, this, &WebClipsPane::refresh);
    refresh();
}

void WebClipsPane::refresh()
{
    const std::vector<WebClipsPaneModel::StateLine> lines = m_model->stateLines();
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        m_states[i]->setVisible(i < lines.size());
        m_states[i]->setFullText(i < lines.size() ? qText(lines[i].text) : QString());
        m_states[i]->setStyleSheet(i < lines.size() && lines[i].connected ? "color: #248a3d;" : "");
    }
    m_button->setText(qText(m_model->buttonText()));
    m_reveal->setEnabled(m_model->extensionFolder().has_value());
    if (const auto error = m_model->errorMessage()) {
        m_model->dismissError();
        QMessageBox::warning(this, "Web Clips", qText(*error));
    }
}

} // namespace quillmere
