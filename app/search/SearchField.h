#pragma once

#include <QLineEdit>

namespace quillmere {

class OverviewModel;

// The overview's "Search or ask" box. It shows the model's field text (the typed text, or the live
// dictation), hands typing, Return, Esc, its clear button and Ctrl+D to the model, takes the focus at
// every raise of the model's focus token, and Ctrl+F anywhere in its window focuses it.
class SearchField final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int preferredWidth = 240;

    SearchField(OverviewModel& model, QWidget* parent = nullptr);

    // Brings the window to the front and takes the focus with the whole text selected, so typing
    // replaces the last query. A field outside a shown window does nothing.
    void takeFocus();

    // Ctrl+F anywhere in the window focuses the field (with Caps Lock on, the key is left alone).
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showModelText();
    void updateDictationMark();

    OverviewModel& m_model;
    QAction* m_clear;
    QAction* m_dictating;
    int m_focusToken;
};

} // namespace quillmere
