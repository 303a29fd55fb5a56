#pragma once
// mods.json: the player's choices about mods that outlive the process. Which mods are enabled,
// their order, and the game mode started last.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace runtime::mods {

// Reads the file, or its backup when the file cannot be opened or parsed; false (and nothing
// changed) when neither can. Members of the wrong shape are ignored member by member.
bool read_mods_json(const std::filesystem::path& path, std::string& latest_game_mode, std::set<std::string>& enabled,
                    std::vector<std::string>& order);

// Writes the file through the runtime's safe writer (the previous file kept as its backup). On
// failure `error` (when given) gets one sentence saying what failed.
bool write_mods_json(const std::filesystem::path& path, const std::string& latest_game_mode,
                     const std::set<std::string>& enabled, const std::vector<std::string>& order,
                     std::string* error = nullptr);

// What mods.json says of mods a run did not open: an archive moved away for a while, a mod that
// failed to open. These are still the player's choices, so every write keeps them as they were:
// each absent id stays just before the opened mod that followed it in the saved order (at the
// end when none did) and stays enabled if it was, and the run that opens the mod again finds
// both.
class AbsentModRecords {
public:
    AbsentModRecords() = default;
    // `opened` holds the ids this run opened; every other id of the saved lists is absent.
    AbsentModRecords(const std::vector<std::string>& saved_order, const std::set<std::string>& saved_enabled,
                     const std::set<std::string>& opened);

    // The order to write: the opened mods' order with the absent ids in their places.
    std::vector<std::string> order_with(const std::vector<std::string>& opened_order) const;
    // The enabled ids to write: the opened mods' enabled ids and the absent ones that were.
    std::set<std::string> enabled_with(const std::set<std::string>& opened_enabled) const;

private:
    std::map<std::string, std::vector<std::string>> listed_before_;  // opened id -> absent ids just before it
    std::vector<std::string> listed_last_;                           // absent ids after every opened one
    std::set<std::string> enabled_;
};

}  // namespace runtime::mods
