#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace quillmere::test {

// Hands each test a fresh temporary folder, removed afterwards.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& sandbox() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

} // namespace quillmere::test
