#pragma once
// The names a folder holds, for checking what a step left behind; empty for a folder that
// does not exist.
#include <filesystem>
#include <set>
#include <string>

namespace test_support {

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace test_support
