// Option parsing for the launcher and the setup program. The options are few and exact; an
// argument that is not one of them stops the program rather than being guessed at, since a
// mistyped "--data-dir" would otherwise start a session on the wrong player data.
#include "tools/shared/launch_options.h"

#include <stdexcept>

namespace velkor::tools {

namespace {

[[noreturn]] void unknown_option() { throw std::runtime_error("Unknown launch option."); }

std::filesystem::path normal_path(const std::string& value) {
    return std::filesystem::absolute(value).lexically_normal();
}

bool set_flag(LaunchOptions& options, const std::string& option) {
    bool LaunchOptions::*flag = nullptr;
    if (option == "--install") flag = &LaunchOptions::install;
    if (option == "--preflight") flag = &LaunchOptions::preflight;
    if (option == "--verify-application") flag = &LaunchOptions::verify_application;
    if (option == "--verify-rollback-helper") flag = &LaunchOptions::verify_rollback_helper;
    if (option == "--no-shortcut") flag = &LaunchOptions::no_shortcut;
    if (flag == nullptr) return false;
    options.*flag = true;
    return true;
}

std::optional<std::filesystem::path>* path_option(LaunchOptions& options, const std::string& option) {
    if (option == "--directory") return &options.application_folder;
    if (option == "--data-dir") return &options.data_folder;
    if (option == "--rom") return &options.rom;
    return nullptr;
}

}  // namespace

bool asks_for_batch_run(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--install" || argument == "--preflight" || argument == "--verify-application" ||
            argument == "--verify-rollback-helper") {
            return true;
        }
    }
    return false;
}

LaunchOptions parse_launch_options(std::span<const std::string> arguments) {
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (set_flag(options, option)) continue;
        std::optional<std::filesystem::path>* path = path_option(options, option);
        if (path == nullptr && option != "--edition") unknown_option();
        if (i + 1 == arguments.size()) unknown_option();
        const std::string& value = arguments[++i];
        if (path != nullptr) {
            // An empty value names no path (the system cannot make it absolute): it counts as
            // a missing one.
            if (value.empty()) unknown_option();
            *path = normal_path(value);
        } else if (value == "original") {
            options.edition = Edition::original;
        } else if (value == "remaster") {
            options.edition = Edition::remaster;
        } else {
            throw std::runtime_error("Choose original or remaster.");
        }
    }
    return options;
}

}  // namespace velkor::tools
