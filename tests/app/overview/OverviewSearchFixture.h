#pragma once

#include "tests/app/overview/OverviewModelFixture.h"
#include "tests/support/FakeModelClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillmere::test {

// The overview model of the fixture day searching through a scripted model client.
class OverviewSearchFixture : public OverviewModelFixture {
protected:
    void SetUp() override;

    // Gives the settings a model server, so searches are read and answered by the fake client.
    void configureModel();
    // Notes on the fixture day from 14:00 a minute apart, titled "Budget <n>", whose bodies hold
    // "budget" and their number; their ids, oldest first.
    std::vector<std::int64_t> addBudgetNotes(int count);
    // Runs a search and waits for its keyword hits.
    void search(const std::string& text);
    // Runs a search without waiting for its keyword hits, which come through the main loop.
    void startSearch(const std::string& text);
    // Waits for a job to hand its outcome to the main loop and runs it; false when none came.
    bool resumeJob();
    // The model's reading of a question about what happened, with these search words.
    static std::string whatReading(const std::string& term);

    std::shared_ptr<FakeModelClient> modelClient = std::make_shared<FakeModelClient>();
};

} // namespace quillmere::test
