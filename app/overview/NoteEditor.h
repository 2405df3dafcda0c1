#pragma once

#include "core/day/DayScreenshot.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace quillmere {

// The note of a marked moment, changed in place: closed it shows the note and "Add note" or "Edit
// note"; open, a field with Save and Cancel. Saving hands the typed text to `save` only when it
// differs from the stored note once trimmed; trimming and clearing are the receiver's.
class NoteEditor final : public QWidget {
    Q_OBJECT

public:
    NoteEditor(const DayScreenshot& shot, std::function<void(const std::string&)> save, QWidget* parent = nullptr);

    bool isEditing() const;
    // Opens the editor with the stored note.
    void edit();
    // Closes the editor and saves a changed note.
    void commit();
    // Closes the editor without saving.
    void cancel();

    QPushButton* editButton() const { return m_editButton; }
    QLineEdit* field() const { return m_field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string m_note;
    std::function<void(const std::string&)> m_save;
    QStackedLayout* m_stack = nullptr;
    QPushButton* m_editButton = nullptr;
    QLineEdit* m_field = nullptr;
};

} // namespace quillmere
