#pragma once
// The environment the launcher gives the game and the update agent.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::launcher {

// `inherited` without the variables that could steer the game from outside (every name that
// begins with "VELKOR_", VK_DRIVER_FILES, VK_ICD_FILENAMES), followed by the game's own.
std::vector<std::string> game_environment(const std::vector<std::string>& inherited,
                                          const std::filesystem::path& application_folder,
                                          const std::filesystem::path& data_folder,
                                          const std::filesystem::path& update_request, std::string_view version);

}  // namespace velkor::launcher
