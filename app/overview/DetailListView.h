#pragma once

#include "app/overview/DayEntryList.h"
#include "core/day/DayNote.h"
#include "core/day/DayScreenshot.h"
#include "core/day/MergedSpan.h"

#include <QRgb>
#include <QScrollArea>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The list below the timeline: the day's spans, screenshots, meetings and notes, newest first, under
// clock-hour headers. A click selects a row for the inspector; a double click opens a meeting's or a
// note's window; a span row's menu marks its application or domain private. A time marked on the
// timeline scrolls the list to its row. A reload changes only the rows whose records changed, so a
// note being typed survives it and the rows in view stay where they are.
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
    // Brings the rows in line with the model now, by record identity: a row whose record and marks are
    // unchanged keeps its widgets; a changed one is made again (unless its note is being edited: then
    // at the first refresh after); new rows are added and gone ones removed. While the list is scrolled
    // down, the topmost row in view stays at its place.
    void refresh();
    // Refreshes on the next turn of the loop: a reload may come from inside a row (a saved note),
    // which must not be deleted under its own event. A list out of sight refreshes when it is shown.
    void scheduleRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What a made row shows; the row is made again only when this changes.
    struct RowContent {
        std::variant<MergedSpan, DayScreenshot, DayMeeting, DayNote> record;
        QRgb colour = 0;
        bool isPrivate = false;
        std::optional<std::filesystem::path> picture;
        std::optional<std::string> meeting;
        friend bool operator==(const RowContent&, const RowContent&) = default;
    };
    struct BuiltRow {
        QWidget* row = nullptr;
        QWidget* divider = nullptr;
        RowContent content;
    };
    // The widgets of the last layout, handed back to be used again or deleted.
    struct Pool {
        std::map<std::string, BuiltRow> rows;
        std::map<Instant, QWidget*> headers;
    };

    // Adds the rows of entries [m_built, count) at the end, from the pool where it has them.
    void placeRows(std::size_t count, Pool& pool);
    RowContent contentOf(const DayEntry& entry) const;
    QWidget* makeRow(const DayEntry& entry);
    QWidget* makeHeader(Instant hour);
    void markSelection();
    void scrollToSelectedTime(bool deferred);
    // The topmost row in view and its distance from the top edge; none at the top of the list.
    std::optional<std::pair<std::string, int>> anchor() const;

    OverviewModel& m_model;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<DayNote> m_notes;
    std::optional<DayEntryList> m_entries;
    std::map<std::string, BuiltRow> m_rows;
    std::map<Instant, QWidget*> m_headers;
    std::size_t m_built = 0;
    bool m_refreshPending = false;
    // The time column's width in this locale and font; measured with the first row.
    int m_timeColumnWidth = 0;
};

} // namespace quillmere
