#pragma once
// A snapshot of the player's files, to prove that an install or a rollback left them alone.
#include <filesystem>
#include <map>
#include <string>

namespace velkor::agent {

// Relative path ('/' between elements) to the SHA-256 of the file's content.
using PlayerDataSnapshot = std::map<std::string, std::string>;

inline constexpr std::uintmax_t kLargestPlayerFile = 536870912;

// Every player file below `data_folder`, leaving out the update cache and the files the
// programs themselves rewrite (the lock, the ROM location, the rollback record, requests).
// Throws "Linked update cache is unsupported" or "Linked player files are unsupported" for a
// link inside it.
PlayerDataSnapshot scan_player_data(const std::filesystem::path& data_folder);

// Every file of `before` is still there with the same content ("Player-data preservation check
// failed; the previous application is retained"); new files are allowed.
void check_player_data_preserved(const PlayerDataSnapshot& before, const std::filesystem::path& data_folder);

}  // namespace velkor::agent
