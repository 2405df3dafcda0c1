#pragma once

#include "core/platform/BrowserUrlReader.h"

#include <mutex>
#include <vector>

namespace quillmere::test {

// A browser URL reader that gives a set answer and records what it was asked.
class FakeBrowserUrlReader final : public BrowserUrlReader {
public:
    struct Question {
        std::int32_t pid = 0;
        std::optional<std::string> windowTitle;

        friend bool operator==(const Question&, const Question&) = default;
    };

    void answer(BrowserUrlResult result);
    std::vector<Question> questions() const;

    BrowserUrlResult read(std::int32_t pid, const std::optional<std::string>& windowTitle) override;

private:
    mutable std::mutex m_mutex;
    BrowserUrlResult m_answer = BrowserUrlResult::page(std::nullopt);
    std::vector<Question> m_questions;
};

} // namespace quillmere::test
