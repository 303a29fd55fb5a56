#pragma once
// The desktop's own dialog for choosing one existing file to open.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileFilter {
    std::string name;                   // shown to the user
    std::vector<std::string> patterns;  // shell patterns such as "*.z64"
};

// The chosen file as an absolute path; empty when the user cancels or no dialog can be shown.
std::optional<std::filesystem::path> choose_file_to_open(const std::string& title,
                                                         const std::vector<FileFilter>& filters);

}  // namespace platform
