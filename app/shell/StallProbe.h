#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillmere {

class AppModel;

// For bench/measure-app only, made when QUILLMERE_STALL_PROBE names a file: once the overview has been
// shown and has settled, walks a fixed road through the application (a search for a common word, one
// more page of results, opening a result, a day 45 days away and back, every settings pane, a
// screenshot's detail) while a 10 ms timer notes how late the main loop turns and how much CPU time the
// main thread spent meanwhile (which a loaded machine does not stretch). Writes the longest stall, the
// most CPU time between two ticks, the stalls over 50 ms, the road's time and both figures of each step
// into that file.
class StallProbe final : public QObject {
public:
    static void startIfAsked(AppModel& model);

private:
    struct Step {
        std::string name;
        std::function<void()> act;
        std::function<bool()> done; // checked at each tick until it holds
        bool timed = true;          // counted in the road's time
        // Measured from its start to the start of the next step.
        std::int64_t longestStallNs = 0;
        std::int64_t mostCpuNs = 0;
    };

    StallProbe(AppModel& model, std::string report);
    void tick();
    void buildRoad();
    void finish();

    AppModel& m_model;
    const std::string m_report;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::int64_t m_lastTickNs = -1;
    std::int64_t m_lastCpuNs = 0; // the main thread's CPU time at the last tick
    std::int64_t m_longestStallNs = 0;
    std::int64_t m_longestStallCpuNs = 0;
    std::string m_longestStallStep;
    std::int64_t m_mostCpuNs = 0; // between two ticks
    std::string m_mostCpuStep;
    struct LongStall {
        std::string step;
        std::int64_t stallNs;
        std::int64_t cpuNs;
    };
    std::vector<LongStall> m_longStalls;
    std::int64_t m_roadNs = 0;

    std::vector<Step> m_road;
    std::size_t m_next = 0;
    bool m_started = false;   // the overview has been shown
    bool m_measuring = false; // the start has settled: stalls count from the first step on
    bool m_walking = false;   // the current step runs until its done() holds
    std::string m_stepName;   // the step running, or the one whose quiet time it is
    std::size_t m_step = 0;   // its index
    std::int64_t m_stepStartNs = 0;
    std::int64_t m_pauseUntilNs = 0; // the quiet time after the first window and after each step
};

} // namespace quillmere
