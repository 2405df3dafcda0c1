#pragma once

#include "core/platform/ApplicationWindowTitles.h"

#include <map>
#include <string>
#include <vector>

namespace quillmere::test {

// Window titles per application that a test sets; remembers which applications were asked for.
class FakeApplicationWindowTitles final : public ApplicationWindowTitles {
public:
    std::vector<std::string> titles(std::string_view bundleId) override;

    void set(const std::string& bundleId, std::vector<std::string> titles);
    // The bundle ids asked for, in order.
    const std::vector<std::string>& reads() const { return m_reads; }

private:
    std::map<std::string, std::vector<std::string>, std::less<>> m_titles;
    std::vector<std::string> m_reads;
};

} // namespace quillmere::test
