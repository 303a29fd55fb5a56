#pragma once
// A fresh, empty folder for one test, removed with everything in it when the test ends.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace test_support {

class ScratchFolder {
public:
    ScratchFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "scratch";
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // A token drawn once per process keeps the same test run from two build folders at
        // once out of each other's folder; the counter keeps folders of one process apart.
        static const std::string process_token = std::to_string(std::random_device{}());
        static std::atomic<unsigned> counter{0};
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("velkor-" + name + "-" + process_token + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes `content` to `name` inside the folder and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view content) const {
        std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }

    // The whole content of `name` inside the folder, read in one go (tests read files of many
    // MiB, which a character at a time would take seconds over).
    std::string read(std::string_view name) const {
        std::ifstream file(path_ / name, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return std::move(content).str();
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
