#pragma once

#include "app/overview/OverviewModel.h"
#include "core/platform/Preferences.h"
#include "tests/app/overview/FakeOverviewHost.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SummaryFixtureDay.h"
#include "tests/support/TestClock.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

namespace quillmere::test {

// A model on the recorded fixture day (Wednesday 12 March 2025, one hour east of UTC, from 04:00),
// with the clock at 18:00 that day, a manual main loop and a fake application model.
class OverviewModelFixture : public Sandbox {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh model over the sandbox's preferences; `connect` hands it the host.
    void makeModel(bool connect = true);
    void makeHost(bool withSettings);
    // A focus span of the text editor, written without a data version change.
    void addSpan(Instant start, Instant end, const std::string& bundleId = "org.gnome.TextEditor");
    void addSummary(const std::string& day, Instant createdAt, const std::string& response);
    // Hides a table from every read, and brings it back.
    void hideTable(const std::string& table);
    void restoreTable(const std::string& table);
    // Counts the emissions of a change signal of the model from now on.
    std::shared_ptr<int> count(void (OverviewModel::*signal)());

    static DayRange fixtureDay() { return SummaryFixtureDay::day(); }
    static Instant at(int hours, int minutes, int seconds = 0) { return SummaryFixtureDay::at(hours, minutes, seconds); }
    static TimeZone calendar() { return TimeZone::fixed(3600); }

    TestClock clock{SummaryFixtureDay::at(18, 0)};
    ManualMainLoop loop{clock};
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<FakeOverviewHost> host;
    std::unique_ptr<OverviewModel> model;
};

} // namespace quillmere::test
