#pragma once

#include "app/overview/DayEntryList.h"
#include "core/day/DayNote.h"

#include <QScrollArea>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The list below the timeline: the day's spans, screenshots, meetings and notes, newest first, under
// clock-hour headers. A click selects a row for the inspector; a double click opens a meeting's or a
// note's window; a span row's menu marks its application or domain private. A time marked on the
// timeline scrolls the list to its row.
class DetailListView final : public QScrollArea {
    Q_OBJECT

public:
    // Rows are made a page at a time, as the list is scrolled towards its end or to a marked time.
    static constexpr std::size_t pageSize = 80;

    explicit DetailListView(OverviewModel& model, QWidget* parent = nullptr);

    // The rows as last built; none without a loaded day.
    const std::optional<DayEntryList>& entries() const { return m_entries; }
    // The rows made so far, from the newest.
    std::size_t builtRows() const { return m_built; }
    // The row of an entry id ("span-7", "shot-42"); null while it is not made yet.
    QWidget* row(const std::string& id) const;
    // Rebuilds the rows from the model now.
    void rebuild();
    // Rebuilds them on the next turn of the loop: a reload may come from inside a row (a saved note),
    // which must not be deleted under its own event.
    void scheduleRebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Makes the rows up to the given count (of entries, newest first).
    void buildRows(std::size_t count);
    QWidget* makeRow(const DayEntry& entry);
    void markSelection();
    void scrollToSelectedTime(bool deferred);

    OverviewModel& m_model;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<DayNote> m_notes;
    std::optional<DayEntryList> m_entries;
    std::map<std::string, QWidget*> m_rows;
    std::size_t m_built = 0;
    bool m_rebuildPending = false;
};

} // namespace quillmere
