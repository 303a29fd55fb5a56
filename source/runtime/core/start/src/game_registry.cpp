// The game registry. The game program describes each game it can run before the runtime
// starts; everything later (ROM selection, game start, saves) finds the game here by its id.
#include "runtime/start/game_registry.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "runtime/base/error_reporting.h"
#include "runtime/mods/mod_registry.h"

namespace runtime {

namespace {

// The mutex guards every field, including the data folder. The functions below copy values out
// under it, so callers never hold references into the maps.
struct Registry {
    std::mutex mutex;
    std::map<std::string, GameRegistration> games;
    std::set<std::string> games_with_rom;
    std::filesystem::path data_folder;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

bool register_game(const GameRegistration& registration) {
    // Checked before anything is stored, so a nameless game never enters the map.
    if (registration.display_name.empty()) {
        show_error_message("Game display name was not set.");
        fatal_exit(__FILE__, __LINE__, "register_game", 1);
    }
    {
        // This lock ends with its block, before the mod lock is taken, so the two are never held
        // together here and cannot deadlock through lock order.
        std::lock_guard lock(registry().mutex);
        registry().games.try_emplace(registration.game_id, registration);
    }
    if (!registration.mod_game_id.empty()) {
        std::lock_guard lock(mods::runtime_mod_lock());
        mods::mod_registry().register_game_id(registration.mod_game_id);
    }
    return true;
}

std::optional<GameRegistration> find_game(const std::string& game_id) {
    std::lock_guard lock(registry().mutex);
    auto found = registry().games.find(game_id);
    if (found == registry().games.end()) return std::nullopt;
    return found->second;
}

// The copies come out in order of game id, the map's key, not in order of registration.
std::vector<GameRegistration> registered_games() {
    std::lock_guard lock(registry().mutex);
    std::vector<GameRegistration> games;
    for (const auto& [id, game] : registry().games) games.push_back(game);
    return games;
}

// The id is not checked against the registered games, and marking it twice changes nothing.
void mark_game_has_rom(const std::string& game_id) {
    std::lock_guard lock(registry().mutex);
    registry().games_with_rom.insert(game_id);
}

bool game_has_rom(const std::string& game_id) {
    std::lock_guard lock(registry().mutex);
    return registry().games_with_rom.count(game_id) != 0;
}

void print_game_list() {
    // Loops over a copy because game_has_rom locks the registry mutex again for each game; holding
    // that non-recursive mutex across the loop would deadlock.
    for (const GameRegistration& game : registered_games()) {
        const char* no_rom = game_has_rom(game.game_id) ? "" : " (No ROM)";
        std::fprintf(stderr, "\"%s\" (%s)%s\n", game.mod_game_id.c_str(), game.display_name.c_str(), no_rom);
    }
}

void set_data_folder_path(const std::filesystem::path& path) {
    std::lock_guard lock(registry().mutex);
    registry().data_folder = path;
}

std::filesystem::path get_data_folder_path() {
    std::lock_guard lock(registry().mutex);
    return registry().data_folder;
}

// The data folder stays set, and ids already passed to the mod registry stay there.
void clear_game_registry() {
    std::lock_guard lock(registry().mutex);
    registry().games.clear();
    registry().games_with_rom.clear();
}

}  // namespace runtime
