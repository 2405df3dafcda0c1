#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScreen;

namespace quillmere {

// The small floating panel that asks, after a marked moment, why it matters. Return hands over the
// typed text (possibly empty), Esc hands over no text; either way the panel hides and finishes once.
class NotePanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString prompt = QStringLiteral("Why does this matter?  Enter saves, Esc skips");
    static inline const QString placeholder = QStringLiteral("Note (optional)");

    // Placed on `screen` (the primary screen when null), centred, its lower edge at 60 % of the
    // visible height from the bottom. Not shown yet.
    NotePanel(QScreen* screen, std::function<void(std::optional<QString>)> onFinish);

    // Centres the panel on `screen` (the primary screen when null), its lower edge at 60 % of the
    // visible height from the bottom; with no screen at all it stays where it is.
    static void place(QWidget& panel, QScreen* screen);

    QLineEdit* field() const { return m_field; }
    // Shows the panel in front with the field ready for typing.
    void present();
    // Finishes with the field's text as typed; also when the next marked moment begins.
    void save();
    // Finishes with no text.
    void skip();
    // Finishes with the field's text as save() does, leaving the window as it is: the display is gone.
    void saveWithoutDisplay();
    bool isFinished() const { return !m_onFinish; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(std::optional<QString> text, bool hiding = true);

    std::function<void(std::optional<QString>)> m_onFinish;
    QLineEdit* m_field;
};

} // namespace quillmere
