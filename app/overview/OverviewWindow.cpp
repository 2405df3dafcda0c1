#include "app/overview/OverviewWindow.h"

#include "app/overview/AppTotalsView.h"
#include "app/overview/DetailListView.h"
#include "app/overview/OverviewModel.h"
#include "app/overview/OverviewSidebar.h"
#include "app/overview/TimelineChart.h"
#include "app/widgets/CloseShortcut.h"
#include "app/widgets/LineLimitedLabel.h"
#include "app/widgets/QtText.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmere {

namespace {

QWidget* made(const OverviewWindow::Factory& factory, QWidget* parent, const QString& name)
{
    QWidget* widget = factory ? factory(parent) : nullptr;
    if (!widget)
        widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

OverviewWindow::OverviewWindow(OverviewModel& model, Parts parts, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_parts(std::move(parts))
{
    setObjectName("overviewWindow");
    setWindowTitle("Daily Overview");
    addCloseShortcut(*this);
    setMinimumSize(smallestWidth, smallestHeight);
    resize(1308, 728);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setChildrenCollapsible(false);
    m_sidebar = new OverviewSidebar(m_model, m_split);
    m_sidebar->setMinimumWidth(230);
    m_sidebar->setMaximumWidth(320);

    m_detail = new QStackedWidget(m_split);
    m_detail->setObjectName("detail");
    m_summaryPage = made(m_parts.summary, m_detail, "summaryPage");
    m_searchResults = made(m_parts.searchResults, m_detail, "searchResults");

    m_unavailablePage = new QWidget(m_detail);
    m_unavailablePage->setObjectName("unavailablePage");
    auto* unavailable = new QVBoxLayout(m_unavailablePage);
    unavailable->addStretch();
    m_unavailableSymbol = new QLabel(m_unavailablePage);
    m_unavailableSymbol->setAlignment(Qt::AlignCenter);
    QFont symbolFont = m_unavailableSymbol->font();
    symbolFont.setPointSizeF(symbolFont.pointSizeF() * 3);
    m_unavailableSymbol->setFont(symbolFont);
    m_unavailableSymbol->setForegroundRole(QPalette::PlaceholderText);
    m_unavailableTitle = new QLabel(m_unavailablePage);
    m_unavailableTitle->setTextFormat(Qt::PlainText);
    m_unavailableTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_unavailableTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    m_unavailableTitle->setFont(titleFont);
    m_unavailableDescription = new QLabel(m_unavailablePage);
    m_unavailableDescription->setTextFormat(Qt::PlainText);
    m_unavailableDescription->setAlignment(Qt::AlignCenter);
    m_unavailableDescription->setWordWrap(true);
    m_unavailableDescription->setForegroundRole(QPalette::PlaceholderText);
    unavailable->addWidget(m_unavailableSymbol);
    unavailable->addWidget(m_unavailableTitle);
    unavailable->addWidget(m_unavailableDescription);
    unavailable->addStretch();

    m_loadingPage = new QWidget(m_detail);
    m_loadingPage->setObjectName("loadingPage");
    auto* loading = new QVBoxLayout(m_loadingPage);
    auto* spinner = new QProgressBar(m_loadingPage);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    loading->addStretch();
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch();

    m_activityPage = new QWidget(m_detail);
    m_activityPage->setObjectName("activityPage");
    auto* activity = new QVBoxLayout(m_activityPage);
    activity->setContentsMargins(0, 8, 0, 0);
    activity->setSpacing(0);
    m_timeline = new TimelineChart(m_model, m_activityPage);
    activity->addWidget(m_timeline);
    auto* divider = new QFrame(m_activityPage);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    activity->addWidget(divider);
    m_detailList = new DetailListView(m_model, m_activityPage);
    activity->addWidget(m_detailList, 1);

    m_appTotals = new AppTotalsView(m_model, m_detail);
    for (QWidget* page : {m_summaryPage, m_searchResults, m_unavailablePage, m_loadingPage,
                          m_activityPage, static_cast<QWidget*>(m_appTotals)})
        m_detail->addWidget(page);

    m_inspector = made(m_parts.inspector, m_split, "inspector");
    m_inspector->setMinimumWidth(260);
    m_inspector->setMaximumWidth(420);

    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->addWidget(m_inspector);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setStretchFactor(2, 0);
    m_split->setSizes({250, 758, 300});
    setCentralWidget(m_split);

    buildMenus();
    buildToolbar();
    buildStatusLine();

    // Fields that use the key take it first.
    auto* deselect = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(deselect, &QShortcut::activated, this, &OverviewWindow::deselect);

    for (auto signal : {&OverviewModel::dayChanged, &OverviewModel::dataChanged, &OverviewModel::aggregatorChanged,
                        &OverviewModel::summariesChanged, &OverviewModel::loadErrorChanged,
                        &OverviewModel::viewChanged, &OverviewModel::showsTodosChanged,
                        &OverviewModel::todoFilterChanged, &OverviewModel::isInspectorShownChanged,
                        &OverviewModel::searchChanged, &OverviewModel::switchingDayChanged,
                        &OverviewModel::unsavedWriteChanged})
        connect(&m_model, signal, this, &OverviewWindow::refresh);
    refresh();
}

OverviewWindow::~OverviewWindow() = default;

void OverviewWindow::buildMenus()
{
    QMenu* application = menuBar()->addMenu("Quillmere");
    m_settings = application->addAction("Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma), this, [this] {
        if (m_parts.openSettings)
            m_parts.openSettings();
    });
    m_settings->setMenuRole(QAction::PreferencesRole);
    application->addSeparator();
    m_quit = application->addAction("Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] {
        if (m_parts.quit)
            m_parts.quit();
    });
    m_quit->setMenuRole(QAction::QuitRole);

    QMenu* go = menuBar()->addMenu("Go");
    m_previousDay = go->addAction("Previous Day", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), this,
                                  [this] { m_model.showPreviousDay(); });
    m_nextDay = go->addAction("Next Day", QKeySequence(Qt::CTRL | Qt::Key_BracketRight), this,
                              [this] { m_model.showNextDay(); });
    m_today = go->addAction("Today", QKeySequence(Qt::CTRL | Qt::Key_T), this, [this] { m_model.show(m_model.today()); });

    QMenu* view = menuBar()->addMenu("View");
    const std::pair<const char*, OverviewModel::DayView> pages[] = {{"Summary", OverviewModel::DayView::summary},
                                                                    {"Activity", OverviewModel::DayView::activity},
                                                                    {"Apps", OverviewModel::DayView::apps}};
    auto* shownPage = new QActionGroup(this);
    int number = 1;
    for (const auto& [title, page] : pages) {
        QAction* item = view->addAction(title, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number++)),
                                        this, [this, page = page] { m_model.setView(page); });
        item->setCheckable(true);
        shownPage->addAction(item);
        m_pageActions.append(item);
    }
    view->addSeparator();
    m_inspectorAction = view->addAction("Hide Inspector", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), this,
                                        &OverviewWindow::toggleInspector);
}

void OverviewWindow::buildToolbar()
{
    QToolBar* bar = addToolBar("Overview");
    bar->setObjectName("overviewToolbar");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);

    auto* heading = new QWidget(bar);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(8, 2, 8, 2);
    headingColumn->setSpacing(0);
    m_title = new QLabel(heading);
    m_title->setObjectName("title");
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setWeight(QFont::DemiBold);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    m_title->setFont(bold);
    m_subtitle = new QLabel(heading);
    m_subtitle->setObjectName("subtitle");
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    headingColumn->addWidget(m_title);
    headingColumn->addWidget(m_subtitle);
    bar->addWidget(heading);

    auto* leftSpace = new QWidget(bar);
    leftSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(leftSpace);

    auto* picker = new QWidget(bar);
    picker->setObjectName("picker");
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_picker = new QButtonGroup(picker);
    m_picker->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* segment = new QToolButton(picker);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setMinimumWidth(76);
        segments->addWidget(segment);
        m_picker->addButton(segment, i);
    }
    connect(m_picker, &QButtonGroup::idClicked, this, &OverviewWindow::pickSegment);
    m_pickerItem = bar->addWidget(picker);
    m_searchHint = buildSearchHint(bar);
    m_searchHintItem = bar->addWidget(m_searchHint);

    auto* rightSpace = new QWidget(bar);
    rightSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(rightSpace);

    m_inspectorToggle = new QToolButton(bar);
    m_inspectorToggle->setObjectName("inspectorToggle");
    m_inspectorToggle->setIcon(QIcon::fromTheme("view-right-pane", QIcon::fromTheme("sidebar-show-right")));
    m_inspectorToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_inspectorToggle, &QToolButton::clicked, this, &OverviewWindow::toggleInspector);
    bar->addWidget(m_inspectorToggle);

    QWidget* search = made(m_parts.searchField, bar, "searchField");
    search->setFixedWidth(240);
    bar->addWidget(search);
}

void OverviewWindow::buildStatusLine()
{
    // What was not saved stands in a line of its own under the pages, the window's whole width, there
    // whether or not it has something to say: nothing the person may be about to click moves when it
    // shows or grows. One line, cut at its end so that it keeps what it names, and whole in its tooltip.
    m_unsaved = new LineLimitedLabel(1);
    m_unsaved->setObjectName("unsavedWrite");
    m_unsaved->setStyleSheet("color: #d70015;");
    m_unsaved->setContentsMargins(10, 2, 10, 2);
    QStatusBar* line = statusBar();
    line->setObjectName("statusLine");
    line->setSizeGripEnabled(false);
    line->addWidget(m_unsaved, 1);
}

QWidget* OverviewWindow::buildSearchHint(QWidget* parent)
{
    auto* hint = new QWidget(parent);
    hint->setObjectName("searchHint");
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const auto piece = [hint, row](const QString& text, bool secondary) {
        auto* label = new QLabel(text, hint);
        label->setTextFormat(Qt::PlainText);
        if (secondary)
            label->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(label, 0, Qt::AlignVCenter);
        return label;
    };
    QLabel* results = piece("Results", false);
    QFont medium = results->font();
    medium.setWeight(QFont::Medium);
    results->setFont(medium);
    piece(QStringLiteral("\u00B7"), true);
    QLabel* key = piece("Esc", false);
    key->setObjectName("keyCap");
    QFont keyFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    keyFont.setPointSizeF(std::max(1.0, font().pointSizeF() * 0.85));
    key->setFont(keyFont);
    key->setStyleSheet("QLabel#keyCap { border: 1px solid palette(mid); border-radius: 3px; padding: 0px 4px; }");
    piece("back", true);
    return hint;
}

bool OverviewWindow::showsPicker() const
{
    return m_pickerItem->isVisible();
}

bool OverviewWindow::showsSearchHint() const
{
    return m_searchHintItem->isVisible();
}

void OverviewWindow::deselect()
{
    if (m_model.isSearching())
        m_model.endSearch(true);
    else
        m_model.setSelection(std::nullopt);
}

void OverviewWindow::pickSegment(int index)
{
    if (m_model.showsTodos())
        m_model.setTodoFilter(static_cast<OverviewModel::TodoFilter>(index));
    else
        m_model.setView(static_cast<OverviewModel::DayView>(index));
}

void OverviewWindow::toggleInspector()
{
    m_model.setInspectorShown(!m_model.isInspectorShown());
}

QString OverviewWindow::titleText() const
{
    return m_title->text();
}

QString OverviewWindow::subtitleText() const
{
    return m_subtitle->text();
}

QString OverviewWindow::unsavedText() const
{
    return m_unsaved->fullText();
}

QStringList OverviewWindow::pickerSegments() const
{
    QStringList texts;
    for (QAbstractButton* button : m_picker->buttons())
        texts << button->text();
    return texts;
}

QString OverviewWindow::pickerTitle() const
{
    return m_picker->buttons().front()->parentWidget()->accessibleName();
}

QString OverviewWindow::unavailableTitle() const
{
    return m_unavailableTitle->text();
}

QString OverviewWindow::unavailableDescription() const
{
    return m_unavailableDescription->text();
}

// Every todo of every note is laid out on this page: on a year of notes that takes longer than the rest
// of the window, so it waits until the todos are first asked for.
QWidget* OverviewWindow::todosPage()
{
    if (!m_todosPage) {
        m_todosPage = made(m_parts.todos, m_detail, "todosPage");
        m_detail->addWidget(m_todosPage);
    }
    return m_todosPage;
}

void OverviewWindow::refresh()
{
    // Leaving a search for a day whose records are being read: the results stay until they arrive, as
    // a day stays until the next one's arrive, and no page is built for the day being left.
    if (m_content == OverviewPage::Content::search && !m_model.isSearching() && m_model.isSwitchingDay())
        return;
    m_title->setText(qt(OverviewPage::title(m_model)));
    m_subtitle->setText(qt(OverviewPage::subtitle(m_model)));
    m_unsaved->setFullText(qt(OverviewPage::unsavedText(m_model)));

    const bool searching = m_model.isSearching();
    m_pickerItem->setVisible(!searching);
    m_searchHintItem->setVisible(searching);

    const bool todos = m_model.showsTodos();
    const QStringList texts = todos ? QStringList{"Open", "Done", "All"} : QStringList{"Summary", "Activity", "Apps"};
    const int checked = todos ? static_cast<int>(m_model.todoFilter()) : static_cast<int>(m_model.view());
    m_picker->buttons().front()->parentWidget()->setAccessibleName(todos ? "Show" : "View");
    for (int i = 0; i < 3; ++i) {
        m_picker->button(i)->setText(texts[i]);
        m_picker->button(i)->setChecked(i == checked);
    }

    const QString inspectorText = m_model.isInspectorShown() ? "Hide Inspector" : "Show Inspector";
    m_inspectorToggle->setText(inspectorText);
    m_inspectorToggle->setToolTip(inspectorText);
    m_inspectorAction->setText(inspectorText);
    m_inspector->setVisible(m_model.isInspectorShown());

    for (int i = 0; i < m_pageActions.size(); ++i)
        m_pageActions[i]->setChecked(!todos && i == static_cast<int>(m_model.view()));

    m_today->setEnabled(!m_model.isToday());
    m_nextDay->setEnabled(m_model.canGoForward());

    m_content = OverviewPage::content(m_model);
    switch (m_content) {
    case OverviewPage::Content::search: m_detail->setCurrentWidget(m_searchResults); break;
    case OverviewPage::Content::todos: m_detail->setCurrentWidget(todosPage()); break;
    case OverviewPage::Content::failure:
        m_unavailableSymbol->setText(QStringLiteral("\u26A0"));
        m_unavailableTitle->setText("Could not load the day");
        m_unavailableDescription->setText(qt(m_model.loadError().value_or("")));
        m_detail->setCurrentWidget(m_unavailablePage);
        break;
    case OverviewPage::Content::empty:
        m_unavailableSymbol->setText(QStringLiteral("\u263E"));
        m_unavailableTitle->setText("No activity recorded");
        m_unavailableDescription->setText(qt(OverviewPage::emptyDescription(m_model)));
        m_detail->setCurrentWidget(m_unavailablePage);
        break;
    case OverviewPage::Content::summary: m_detail->setCurrentWidget(m_summaryPage); break;
    case OverviewPage::Content::activity: m_detail->setCurrentWidget(m_activityPage); break;
    case OverviewPage::Content::apps: m_detail->setCurrentWidget(m_appTotals); break;
    case OverviewPage::Content::loading: m_detail->setCurrentWidget(m_loadingPage); break;
    }
}

void OverviewWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_onScreen)
        return;
    m_onScreen = true;
    if (m_parts.opened)
        m_parts.opened();
    m_model.windowDidAppear();
    refresh();
}

void OverviewWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!m_onScreen || event->spontaneous())
        return;
    m_onScreen = false;
    m_model.windowDidDisappear();
    if (m_parts.closed)
        m_parts.closed();
}

} // namespace quillmere
