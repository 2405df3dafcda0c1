#pragma once

#include "app/overview/OverviewPage.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QButtonGroup;
class QLabel;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace quillmere {

class AppTotalsView;
class DetailListView;
class LineLimitedLabel;
class OverviewModel;
class OverviewSidebar;
class TimelineChart;

// The window "Daily Overview": the sidebar, the page of the shown day (or the todo list) and the
// inspector, with the page picker, the inspector toggle and the search field in its toolbar and the
// day commands in its menu bar. It shows the one overview model and keeps no state of its own.
class OverviewWindow final : public QMainWindow {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // What other folders of the application provide, and the hooks of the window's coming and going.
    struct Parts {
        Factory inspector;
        Factory summary;
        Factory todos;
        Factory searchField;
        Factory searchResults;
        // The window came on screen, or left it.
        std::function<void()> opened;
        std::function<void()> closed;
        // The application's "Settings…" and "Quit" commands.
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    static constexpr int smallestWidth = 960;
    static constexpr int smallestHeight = 600;

    OverviewWindow(OverviewModel& model, Parts parts, QWidget* parent = nullptr);
    ~OverviewWindow() override;

    OverviewPage::Content content() const { return m_content; }
    QString titleText() const;
    QString subtitleText() const;
    // What keeps one of the person's writes from being saved, said in the line under the pages (whole
    // here, however it is cut on screen); empty while nothing is to be said.
    QString unsavedText() const;
    // The texts of the page picker's segments and its accessible title ("View" or "Show").
    QStringList pickerSegments() const;
    QString pickerTitle() const;
    // The text of the failure or empty page.
    QString unavailableTitle() const;
    QString unavailableDescription() const;

    QAction* previousDayAction() const { return m_previousDay; }
    QAction* nextDayAction() const { return m_nextDay; }
    QAction* todayAction() const { return m_today; }
    QAction* settingsAction() const { return m_settings; }
    QAction* quitAction() const { return m_quit; }
    // The View menu's page items, checked for the page in front.
    const QList<QAction*>& pageActions() const { return m_pageActions; }
    QToolButton* inspectorToggle() const { return m_inspectorToggle; }
    QWidget* inspector() const { return m_inspector; }
    OverviewSidebar* sidebar() const { return m_sidebar; }
    TimelineChart* timeline() const { return m_timeline; }
    DetailListView* detailList() const { return m_detailList; }
    AppTotalsView* appTotals() const { return m_appTotals; }
    QWidget* searchResults() const { return m_searchResults; }
    // "Results · Esc back", shown in place of the page picker while a search is shown.
    QWidget* searchHint() const { return m_searchHint; }
    bool showsPicker() const;
    bool showsSearchHint() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusLine();
    void refresh();
    QWidget* todosPage();
    void pickSegment(int index);
    void toggleInspector();
    // Escape in the window: leaves a shown search, else clears the selection.
    void deselect();
    QWidget* buildSearchHint(QWidget* parent);

    OverviewModel& m_model;
    Parts m_parts;
    OverviewPage::Content m_content = OverviewPage::Content::loading;
    bool m_onScreen = false;

    QAction* m_previousDay = nullptr;
    QAction* m_nextDay = nullptr;
    QAction* m_today = nullptr;
    QAction* m_inspectorAction = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
    QList<QAction*> m_pageActions;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    LineLimitedLabel* m_unsaved = nullptr;
    QButtonGroup* m_picker = nullptr;
    QAction* m_pickerItem = nullptr;
    QWidget* m_searchHint = nullptr;
    QAction* m_searchHintItem = nullptr;
    QToolButton* m_inspectorToggle = nullptr;

    QSplitter* m_split = nullptr;
    OverviewSidebar* m_sidebar = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_inspector = nullptr;
    QWidget* m_todosPage = nullptr; // made when first shown
    QWidget* m_summaryPage = nullptr;
    QWidget* m_searchResults = nullptr;
    QWidget* m_unavailablePage = nullptr;
    QLabel* m_unavailableTitle = nullptr;
    QLabel* m_unavailableDescription = nullptr;
    QLabel* m_unavailableSymbol = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_activityPage = nullptr;
    TimelineChart* m_timeline = nullptr;
    DetailListView* m_detailList = nullptr;
    AppTotalsView* m_appTotals = nullptr;
};

} // namespace quillmere
