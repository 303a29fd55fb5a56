#pragma once
// The command line of the launcher and the setup program: the same options with the same
// rules (exact names, any order, a later occurrence overriding an earlier one), each program
// giving them its own meaning.
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace velkor::tools {

enum class Edition { not_given = -1, original = 0, remaster = 1 };

struct LaunchOptions {
    std::optional<std::filesystem::path> application_folder;  // "--directory"
    std::optional<std::filesystem::path> data_folder;         // "--data-dir"
    std::optional<std::filesystem::path> rom;                 // "--rom"
    Edition edition = Edition::not_given;                     // "--edition original|remaster"
    bool install = false;
    bool preflight = false;
    bool verify_application = false;
    bool verify_rollback_helper = false;
    bool no_shortcut = false;

    // Failures go to standard error instead of a message box.
    bool batch() const { return install || preflight || verify_application || verify_rollback_helper; }
};

// True when the arguments hold a batch option, for reporting a failure of the parse itself the
// way the run would have.
bool asks_for_batch_run(std::span<const std::string> arguments);

// The options after the program's name. Path values are made absolute and lexically normal.
// Throws "Choose original or remaster." for another edition and "Unknown launch option." for
// any other argument, a value-taking option that stands last, and an empty path value.
LaunchOptions parse_launch_options(std::span<const std::string> arguments);

}  // namespace velkor::tools
