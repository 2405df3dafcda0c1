#include "tests/support/ProcessEnvironment.h"

extern char** environ;

namespace quillmere::test {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged(extra);
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& added : extra)
            replaced = replaced || added.starts_with(name);
        if (!replaced)
            merged.push_back(entry);
    }
    return merged;
}

std::vector<char*> argumentPointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& each : strings)
        out.push_back(each.data());
    out.push_back(nullptr);
    return out;
}

} // namespace quillmere::test
