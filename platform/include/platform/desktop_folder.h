#pragma once
// The user's desktop folder, where program shortcuts for the user go.
#include <filesystem>

namespace platform {

// XDG_DESKTOP_DIR as the user's user-dirs.dirs names it ($XDG_CONFIG_HOME, else ~/.config),
// else $HOME/Desktop; empty when no home folder is known.
std::filesystem::path user_desktop_folder();

}  // namespace platform
