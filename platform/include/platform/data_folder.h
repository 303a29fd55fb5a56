#pragma once
// The per-user folder where programs keep their data.
#include <filesystem>

namespace platform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither
// can be had. On Windows, the LocalAppData known folder (empty when the system gives none).
std::filesystem::path user_data_folder();

}  // namespace platform
