#include "app/details/ConfirmedDelete.h"

#include "app/details/ConfirmStrip.h"
#include "app/details/DetailPane.h"
#include "app/details/DetailStyle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

ConfirmedDelete::ConfirmedDelete(DetailPane& pane, Texts texts, std::function<bool()> remove)
    : m_pane(pane)
    , m_texts(std::move(texts))
    , m_remove(std::move(remove))
{
}

void ConfirmedDelete::addTo(QVBoxLayout& column)
{
    using namespace DetailStyle;
    QPushButton* remove = button(m_texts.button, ButtonLook::destructive);
    QObject::connect(remove, &QPushButton::clicked, &m_pane, [this] {
        m_confirm = true;
        m_pane.refresh();
    });
    column.addWidget(remove);
    if (m_confirm) {
        QPointer<DetailPane> pane(&m_pane);
        column.addWidget(new ConfirmStrip(
            m_texts.title, m_texts.message, "Delete",
            [this, pane] {
                if (!pane)
                    return;
                // A copy, as a delete that succeeds takes the pane, and this with it, away.
                const std::function<bool()> removeNow = m_remove;
                const bool deleted = removeNow();
                if (pane && !deleted) {
                    m_failed = true;
                    pane->refresh();
                }
            },
            [this] {
                m_confirm = false;
                m_failed = false;
                m_pane.refresh();
            }));
    }
    if (m_failed) {
        QLabel* failure = symbolLabel("exclamationmark.triangle.fill", m_texts.failure, Font::callout, Tone::red);
        failure->setObjectName("deleteFailed");
        column.addWidget(failure);
    }
}

} // namespace quillmere
