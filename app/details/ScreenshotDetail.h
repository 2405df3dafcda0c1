#pragma once

#include "app/details/DetailPane.h"

#include <QString>

#include <cstdint>

namespace quillmere {

class OverviewModel;

// One screenshot of the shown day: its picture, kind and time, the note of a marked moment with its
// editor, the description, the window and the meeting it belongs to. The open editor and its text
// belong to this screenshot only.
class ScreenshotDetail final : public DetailPane {
    Q_OBJECT

public:
    ScreenshotDetail(OverviewModel& model, std::int64_t screenshotId, QWidget* parent = nullptr);

    // Closes the editor and stores the note when it changed.
    void saveNote();

protected:
    void build(QVBoxLayout& column) override;

private:
    OverviewModel& m_model;
    std::int64_t m_id;
    bool m_editing = false;
    QString m_text;
};

} // namespace quillmere
