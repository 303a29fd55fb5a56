#pragma once
// What every step of the update agent knows about the installation it works for, checked once
// from the launcher's hand-off, and the two services the steps are handed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/child_process.h"

namespace velkor::agent {

struct AgentContext {
    std::filesystem::path application_folder;  // the running application
    std::filesystem::path data_folder;         // the player's data
    std::string version;                       // of the running application, "0.3.3"
    std::string edition;                       // "original" or "remastered"
};

// Runs the verified setup program `setup` (its file at `setup_path`) to install into
// `new_folder`; its exit code.
using InstallerRunner = std::function<int(const platform::OpenedProgram& setup, const std::filesystem::path& setup_path,
                                          const std::filesystem::path& new_folder, const std::filesystem::path& rom,
                                          const std::filesystem::path& data_folder)>;

// Makes the desktop shortcut start the launcher of `application_folder`; throws when it cannot.
using ShortcutActivator =
    std::function<void(const std::filesystem::path& application_folder, const std::string& edition)>;

}  // namespace velkor::agent
