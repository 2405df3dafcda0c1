#include "tests/support/UnreadableSettings.h"

#include <fstream>
#include <string>

namespace quillmere::test {

namespace {

const std::string rules = R"("privateRules": [
    {"id": "8B5D4C2E-0F1A-4B7C-9D3E-2A6F8C1B0E55", "domain": "bank.example"},
    {"id": "1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F", "titleContains": "GEHEIM"}
  ])";

} // namespace

const std::vector<UnreadableSettingsFile>& unreadableSettingsFiles()
{
    static const std::vector<UnreadableSettingsFile> files{
        {"trailing comma", "{\n  " + rules + ",\n  \"retentionDays\": 30,\n}\n"},
        {"comment", "{\n  // kept private\n  " + rules + "\n}\n"},
        {"lone surrogate", "{\n  " + rules + ",\n  \"userContext\": \"\\ud800\"\n}\n"},
        {"NaN", "{\n  " + rules + ",\n  \"maxImageEdge\": NaN\n}\n"},
        {"truncated", "{\n  " + rules.substr(0, rules.size() - 20)},
        {"number too large", "{\n  " + rules + ",\n  \"dayStartMinutes\": 1e400\n}\n"},
        {"integer too long", "{\n  \"captureIntervalSeconds\": -" + std::string(400, '9') + ",\n  " + rules + "\n}\n"},
    };
    return files;
}

std::string readableSettingsWithPrivateRules()
{
    return "{\n  " + rules + "\n}\n";
}

void writeSettingsFile(const std::filesystem::path& folder, const std::string& text)
{
    std::ofstream(folder / "settings.json", std::ios::binary | std::ios::trunc) << text;
}

} // namespace quillmere::test
