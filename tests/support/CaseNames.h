#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

namespace quillmere::test {

// The test name of a case combined from two tables (testing::Combine) whose rows have a `name`: both
// names joined by "_", with every character but letters and digits written as "_".
template <typename Row, typename Column>
std::string nameOfCombination(const testing::TestParamInfo<std::tuple<Row, Column>>& info)
{
    std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace quillmere::test
