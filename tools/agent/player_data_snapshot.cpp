// Player-data snapshots. The walk does not follow links, and a link anywhere in the player's
// folder stops the update: a file reached through one could change behind the snapshot's back.
// Files that the programs are expected to rewrite during an update are left out, so that the
// proof is about the player's own saves and settings.
#include "tools/agent/player_data_snapshot.h"

#include <stdexcept>
#include <string_view>

#include "tools/agent/agent_files.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/whole_files.h"

namespace velkor::agent {

namespace {

// The setup program's temporary files (partial files, the ROM location's temporary file) are no
// one's data: one left by a killed run is removed by the setup program's next run, which must not
// count as a change to the player's files.
bool is_temporary_file(const std::string& name) {
    return tools::is_partial_file_name(name) || (name.starts_with("rom-location-") && name.ends_with(".tmp"));
}

bool is_left_out(const std::string& name) {
    return name == "session.lock" || name == "rom-location.txt" || name == "update-history.json" ||
           name == "update-history.dat" || name.starts_with("update-request-") || is_temporary_file(name);
}

}  // namespace

PlayerDataSnapshot scan_player_data(const std::filesystem::path& data_folder) {
    PlayerDataSnapshot snapshot;
    for (auto entry = std::filesystem::recursive_directory_iterator(data_folder);
         entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        const std::filesystem::path relative = entry->path().lexically_relative(data_folder);
        if (*relative.begin() == "update-cache") {
            if (entry->is_symlink()) throw std::runtime_error("Linked update cache is unsupported");
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_symlink()) throw std::runtime_error("Linked player files are unsupported");
        if (!entry->is_regular_file() || is_left_out(entry->path().filename().string())) continue;
        snapshot[relative.generic_string()] =
            tools::hex_digest(read_update_file(entry->path(), kLargestPlayerFile), "SHA256");
    }
    return snapshot;
}

void check_player_data_preserved(const PlayerDataSnapshot& before, const std::filesystem::path& data_folder) {
    const PlayerDataSnapshot now = scan_player_data(data_folder);
    for (const auto& [path, digest] : before) {
        auto found = now.find(path);
        if (found == now.end() || found->second != digest) {
            throw std::runtime_error("Player-data preservation check failed; the previous application is retained");
        }
    }
}

}  // namespace velkor::agent
