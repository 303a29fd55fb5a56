#pragma once
// The setup program's window: the player picks the ROM, may change the new installation folder
// and the shortcut choice, and installs.
#include <filesystem>
#include <functional>

namespace velkor::setup {

struct SetupWindowSettings {
    std::filesystem::path application_folder;  // the folder field's first text
    bool shortcut_allowed = true;              // false: the box starts cleared and disabled
    // Throws the ROM's sentence when `rom` cannot be used.
    std::function<void(const std::filesystem::path& rom)> check_rom;
    // Installs; throws one sentence.
    std::function<void(const std::filesystem::path& application_folder, const std::filesystem::path& rom,
                       bool shortcut)>
        install;
};

// Shows the window until it is closed (after an installation, Cancel or the close button).
// False when the window cannot be opened.
bool run_setup_window(const SetupWindowSettings& settings);

}  // namespace velkor::setup
