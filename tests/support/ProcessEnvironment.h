#pragma once

#include <string>
#include <vector>

namespace quillmere::test {

// Our environment with `extra` entries ("NAME=value") added, each replacing a variable of that name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra);
// The texts as the null-ended array that exec and posix_spawn take; valid while `strings` lives.
std::vector<char*> argumentPointers(std::vector<std::string>& strings);

} // namespace quillmere::test
