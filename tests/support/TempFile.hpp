// SPDX-License-Identifier: MIT
// A file that holds a test's input for as long as the test runs, and what a file holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

class TempFile {
public:
    explicit TempFile(std::string_view content)
        : path_(uniquePath())
    {
        std::ofstream(path_, std::ios::binary) << content;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }

private:
    static std::string uniquePath()
    {
        static std::atomic<int> serial{0};
        return testing::TempDir() + "stlreport-" + std::to_string(getpid()) + "-" +
               std::to_string(serial++) + ".stl";
    }

    std::string path_;
};

inline std::string contentOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
