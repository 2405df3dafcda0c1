#pragma once

#include <QScrollArea>

#include <map>
#include <set>
#include <string>

class QVBoxLayout;

namespace quillmere {

class OverviewModel;

// The apps page: how long each application was in front, longest first, as bars in its timeline
// colour; an application opens to its top domains (a browser) or window titles. Selecting a row
// selects the application for the inspector; menus mark an application or a domain private.
class AppTotalsView final : public QScrollArea {
    Q_OBJECT

public:
    explicit AppTotalsView(OverviewModel& model, QWidget* parent = nullptr);

    // Opens or closes an application's details.
    void toggle(const std::string& bundleId);
    bool isExpanded(const std::string& bundleId) const { return m_expanded.contains(bundleId); }
    void rebuild();

private:
    // Marks the selected application's row; rows are never rebuilt under a click.
    void markSelection();

    OverviewModel& m_model;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::set<std::string> m_expanded;
    std::map<std::string, QWidget*> m_appRows;
};

} // namespace quillmere
