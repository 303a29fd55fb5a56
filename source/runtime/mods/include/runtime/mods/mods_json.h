#pragma once
// mods.json: the player's choices about mods that outlive the process. Which mods are enabled,
// their order, and the game mode started last.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace runtime::mods {

// Reads the file, or its backup when the file cannot be opened or parsed; false (and nothing
// changed) when neither can. Members of the wrong shape are ignored member by member.
bool read_mods_json(const std::filesystem::path& path, std::string& latest_game_mode, std::set<std::string>& enabled,
                    std::vector<std::string>& order);

// Writes the file through the runtime's safe writer (the previous file kept as its backup).
bool write_mods_json(const std::filesystem::path& path, const std::string& latest_game_mode,
                     const std::set<std::string>& enabled, const std::vector<std::string>& order);

}  // namespace runtime::mods
