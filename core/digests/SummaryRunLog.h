#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/storage/DataDirectory.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

// The folder of model run logs, "summary-runs" in the data folder. Below it the digest and summary
// services keep a folder per day key and in it a folder per model run with "prompt.txt" and
// "response.txt". An immutable value; services share it across threads.
class SummaryRunLog {
public:
    static constexpr std::string_view directoryName = DataDirectory::summaryRunsFolder;

    // Creates nothing on disk.
    explicit SummaryRunLog(const std::filesystem::path& dataDirectory);

    const std::filesystem::path& directory() const { return m_directory; }

    // "yyyyMMdd-HHmmss" of the instant in the time zone, always in ASCII digits.
    static std::string runStamp(Instant at, const TimeZone& zone);
    // Creates the missing folders between the data folder and the file (mode 0700; one that is a link is
    // refused) and replaces the file atomically (mode 0600). `file` lies below the data folder.
    // Never throws: a failure logs "Quillmere: writing summary run log failed: " and the error.
    void write(std::string_view text, const std::filesystem::path& file) const;
    // A JSON object or array re-written pretty-printed with sorted keys and "/" unescaped; any other
    // body as UTF-8 with each ill-formed sequence replaced by U+FFFD.
    static std::string bodyText(std::string_view body);

private:
    std::filesystem::path m_directory;
};

} // namespace quillmere
