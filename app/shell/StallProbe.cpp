#include "app/shell/StallProbe.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/Shell.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace quillmere {

namespace {

constexpr std::int64_t tickNs = 10'000'000;
constexpr std::int64_t longStallNs = 50'000'000;
constexpr std::int64_t settleNs = 3'000'000'000;   // after the first window
constexpr std::int64_t quietNs = 700'000'000;      // after each step, for its background work to land
constexpr std::int64_t stepLimitNs = 60'000'000'000;

// The panes of the settings window, by the names the preferences keep.
constexpr const char* settingsPanes[] = {"general", "activity", "screenshots", "marked", "voice", "notes",
                                         "webClips", "model", "prompts", "privacy", "permissions", "storage"};

// The calling thread's CPU time.
std::int64_t threadCpuNs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

void StallProbe::startIfAsked(AppModel& model)
{
    const char* report = std::getenv("QUILLMERE_STALL_PROBE");
    if (!report || !*report)
        return;
    new StallProbe(model, report);
}

StallProbe::StallProbe(AppModel& model, std::string report)
    : QObject(&model)
    , m_model(model)
    , m_report(std::move(report))
{
    buildRoad();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(int(tickNs / 1'000'000));
    connect(&m_timer, &QTimer::timeout, this, &StallProbe::tick);
    m_clock.start();
    m_timer.start();
}

void StallProbe::buildRoad()
{
    OverviewModel& overview = m_model.overview();
    auto origin = std::make_shared<std::optional<DayRange>>();
    auto away = std::make_shared<std::optional<DayRange>>();
    auto pages = std::make_shared<int>(0);
    m_road.push_back({"search \"meeting\"",
                      [&overview] {
                          overview.setSearchText("meeting");
                          overview.runSearch();
                      },
                      [&overview] {
                          return overview.search() && !overview.search()->searching
                              && !overview.search()->results.hits.empty();
                      }});
    m_road.push_back({"Show 20 more",
                      [&overview, pages] {
                          *pages = overview.search()->pages;
                          overview.showMoreHits();
                      },
                      [&overview, pages] { return overview.search() && overview.search()->pages > *pages; }});
    m_road.push_back({"open a result",
                      [&overview, origin] {
                          const SearchHit hit = overview.search()->results.hits.front();
                          *origin = DayRange::fromKey(hit.dayKey, overview.day().startMinutes(), overview.day().calendar());
                          overview.openHit(hit);
                      },
                      // The result's day is shown once its records are read.
                      [&overview, origin] { return !*origin || overview.day() == *origin; }});
    m_road.push_back({"a day 45 days away",
                      [&overview, origin, away] {
                          // As the sidebar does: the search ends as the day is asked for.
                          *away = origin->value().adding(-45);
                          overview.show(away->value());
                      },
                      [&overview, away] { return overview.day() == *away; }});
    m_road.push_back({"back to the result's day", [&overview, origin] { overview.show(origin->value()); },
                      [&overview, origin] { return overview.day() == *origin; }});
    for (const char* pane : settingsPanes) {
        m_road.push_back({std::string("settings pane ") + pane,
                          [this, pane] {
                              if (m_model.m_shell)
                                  m_model.m_shell->dismissWindow("settings");
                              m_model.openSettings(pane);
                          },
                          [] { return true; }});
    }
    // The detail of the day's last screenshot, given the picture QUILLMERE_STALL_PROBE_IMAGE names (the
    // year's folder holds the rows without images), copied off the main thread and outside the road's time.
    auto written = std::make_shared<std::atomic<bool>>(false);
    auto shot = std::make_shared<std::int64_t>(0);
    m_road.push_back({"copying a screenshot's image (not timed)",
                      [this, &overview, written, shot] {
                          if (m_model.m_shell)
                              m_model.m_shell->dismissWindow("settings");
                          const DayData* data = overview.data();
                          const auto dataDirectory = overview.dataDirectory();
                          const char* image = std::getenv("QUILLMERE_STALL_PROBE_IMAGE");
                          if (!image || !data || data->screenshots.empty() || !dataDirectory
                              || !data->screenshots.back().path) {
                              *written = true;
                              return;
                          }
                          *shot = data->screenshots.back().id;
                          const std::filesystem::path file = *dataDirectory / *data->screenshots.back().path;
                          QThreadPool::globalInstance()->start([from = std::filesystem::path(image), file, written] {
                              std::error_code error;
                              std::filesystem::create_directories(file.parent_path(), error);
                              std::filesystem::copy_file(from, file, std::filesystem::copy_options::overwrite_existing,
                                                         error);
                              *written = true;
                          });
                      },
                      [written] { return written->load(); },
                      false});
    m_road.push_back({"a screenshot's detail",
                      [&overview, shot] {
                          overview.setInspectorShown(true);
                          if (*shot)
                              overview.setSelection(OverviewSelection::screenshot(*shot));
                      },
                      [] { return true; }});
}

void StallProbe::tick()
{
    const std::int64_t now = m_clock.nsecsElapsed();
    const std::int64_t cpu = threadCpuNs();
    const std::int64_t gap = m_lastTickNs < 0 ? tickNs : now - m_lastTickNs;
    const std::int64_t gapCpu = cpu - m_lastCpuNs;
    m_lastTickNs = now;
    m_lastCpuNs = cpu;
    if (!m_started) {
        if (m_model.overview().isVisible()) {
            m_started = true;
            m_pauseUntilNs = now + settleNs;
        }
        return;
    }
    if (m_measuring) {
        const std::int64_t stall = std::max<std::int64_t>(0, gap - tickNs);
        if (stall > m_longestStallNs) {
            m_longestStallNs = stall;
            m_longestStallCpuNs = gapCpu;
            m_longestStallStep = m_stepName;
        }
        if (gapCpu > m_mostCpuNs) {
            m_mostCpuNs = gapCpu;
            m_mostCpuStep = m_stepName;
        }
        if (stall > longStallNs)
            m_longStalls.push_back({m_stepName, stall, gapCpu});
        Step& step = m_road[m_step];
        step.longestStallNs = std::max(step.longestStallNs, stall);
        step.mostCpuNs = std::max(step.mostCpuNs, gapCpu);
    }
    if (m_walking) {
        const Step& step = m_road[m_next];
        if (!step.done() && now - m_stepStartNs < stepLimitNs)
            return;
        if (step.timed)
            m_roadNs += now - m_stepStartNs;
        m_walking = false;
        ++m_next;
        m_pauseUntilNs = now + quietNs;
        return;
    }
    if (now < m_pauseUntilNs)
        return;
    if (m_next == m_road.size()) {
        finish();
        return;
    }
    m_measuring = true;
    m_walking = true;
    m_stepStartNs = now;
    m_stepName = m_road[m_next].name;
    m_step = m_next;
    m_road[m_next].act();
}

void StallProbe::finish()
{
    m_timer.stop();
    std::ofstream out(m_report);
    char line[512];
    std::snprintf(line, sizeof line,
                  "longest stall %.1f ms (%s, main thread CPU %.1f ms); road %.0f ms over %zu steps; %zu stalls over "
                  "50 ms; most main thread CPU between two ticks %.1f ms (%s)\n",
                  double(m_longestStallNs) / 1e6, m_longestStallStep.c_str(), double(m_longestStallCpuNs) / 1e6,
                  double(m_roadNs) / 1e6, m_road.size(), m_longStalls.size(), double(m_mostCpuNs) / 1e6,
                  m_mostCpuStep.c_str());
    out << line;
    for (const LongStall& stall : m_longStalls) {
        std::snprintf(line, sizeof line, "  %.1f ms during %s (main thread CPU %.1f ms)\n", double(stall.stallNs) / 1e6,
                      stall.step.c_str(), double(stall.cpuNs) / 1e6);
        out << line;
    }
    out << "by step (longest stall; most main thread CPU between two ticks):\n";
    for (const Step& step : m_road) {
        std::snprintf(line, sizeof line, "  %s: %.1f ms; %.1f ms\n", step.name.c_str(), double(step.longestStallNs) / 1e6,
                      double(step.mostCpuNs) / 1e6);
        out << line;
    }
}

} // namespace quillmere
