#include "tests/app/overview/OverviewSearchFixture.h"

#include "core/notes/NoteStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/Polling.h"

namespace quillmere::test {

void OverviewSearchFixture::SetUp()
{
    OverviewModelFixture::SetUp();
    makeModel();
    host->modelCalls = modelClient;
}

void OverviewSearchFixture::configureModel()
{
    host->settings->update([](Settings& settings) {
        settings.llmBaseURL = "http://127.0.0.1:9";
        settings.llmModel = "test-model";
    });
}

std::vector<std::int64_t> OverviewSearchFixture::addBudgetNotes(int count)
{
    std::vector<std::int64_t> ids;
    NoteStore notes(host->db);
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string title = u"Budget " + std::u16string(number.begin(), number.end());
        const std::u16string body = u"budget line " + std::u16string(number.begin(), number.end());
        ids.push_back(notes.insert(at(14, 0) + Seconds(60.0 * i), title, body, std::nullopt, calendar()));
    }
    return ids;
}

void OverviewSearchFixture::search(const std::string& text)
{
    startSearch(text);
    if (model->search() && model->search()->searching)
        resumeJob();
}

void OverviewSearchFixture::startSearch(const std::string& text)
{
    model->setSearchText(text);
    model->runSearch();
}

bool OverviewSearchFixture::resumeJob()
{
    if (!waitUntil([this] { return loop.pendingCount() > 0; }))
        return false;
    // Only what came: a job that the resumed one starts hands its outcome to the next call.
    loop.runPosted();
    return true;
}

std::string OverviewSearchFixture::whatReading(const std::string& term)
{
    return R"({"intent": "what", "people": [], "from": null, "to": null, "terms": [")" + term + R"("]})";
}

} // namespace quillmere::test
