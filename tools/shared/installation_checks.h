#pragma once
// The checks the launcher and the setup program run on an installation and on the player's
// data. Each throws the first failure's sentence and changes nothing on disk.
#include <filesystem>

#include "tools/shared/payload_manifest.h"

namespace velkor::tools {

inline constexpr std::uintmax_t kInstalledFileCap = 134217728;  // 128 MiB
inline constexpr std::uintmax_t kControllerPakSize = 32768;
inline constexpr std::uintmax_t kInputConfigCap = 1048576;

// Every row's file in `application_folder` matches its digest ("Installed files changed or are
// missing. Install a fresh version."), with the folder-safety and reading sentences on the way.
void verify_installed_files(const std::filesystem::path& application_folder, PayloadManifest manifest);

// The rollback record exists and the folder's update agent matches its row.
void verify_rollback_helper(const std::filesystem::path& application_folder, const std::filesystem::path& data_folder,
                            PayloadManifest manifest);

// The player-data folder is safe, and the Controller Pak and controller settings it holds (if
// any) are of a kind this release reads.
void check_player_data(const std::filesystem::path& data_folder);

}  // namespace velkor::tools
