#pragma once
// The update request the game leaves for the launcher: one small JSON file, at the name the
// launcher chose inside the player-data folder, asking for an install or a rollback once the
// game has exited. The game never installs anything itself.
#include <filesystem>

#include <nlohmann/json.hpp>

namespace velkor::updates {

// Writes `request` compactly (keys sorted, no spaces, no newline) to the new file named by
// VELKOR_UPDATE_REQUEST, which must lie directly in `player_data_folder`. Throws "Start Velkor
// with the installed launcher to install updates" without the variable, "Invalid update request
// folder" for another folder, "An update request already exists" when the file cannot be
// created new (an existing request is never replaced), "Cannot queue installation" when writing
// fails (the file is removed again).
void write_update_request(const nlohmann::json& request, const std::filesystem::path& player_data_folder);

}  // namespace velkor::updates
