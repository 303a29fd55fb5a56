// The runtime command line. A launcher can skip the game's own menus by naming the game and
// a game mode; every mistake prints what would have been accepted, and nothing is started.
#include "runtime/start/runtime_command_line.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "runtime/mods/mod_registry.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/game_status.h"

namespace runtime {

namespace {

// Each option has three states: not given (no value, flag false), given with a value, or given as
// the last argument with nothing after it (flag true).
struct WantedStart {
    std::optional<std::string> game;
    std::optional<std::string> game_mode;
    bool game_missing = false;       // "--game" without a value
    bool game_mode_missing = false;  // "--game-mode" without a value
};

WantedStart parse_arguments(int argc, const char* const* argv) {
    WantedStart wanted;
    // Starts at 1 because argv[0] is the program's name; arguments that match neither option are
    // skipped without a message.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool has_value = i + 1 < argc;
        if (argument == "--game") {
            // The next argument is taken as the value whatever it looks like, and `++i` keeps it
            // from being read as an option: in "--game --game-mode x" the game is "--game-mode"
            // and x is ignored. A repeated option overwrites the earlier value.
            if (has_value)
                wanted.game = argv[++i];
            else
                wanted.game_missing = true;
        } else if (argument == "--game-mode") {
            if (has_value)
                wanted.game_mode = argv[++i];
            else
                wanted.game_mode_missing = true;
        }
    }
    return wanted;
}

// Matches the mod game id, not the game_id that the ROM check and the start request use;
// start_wanted_game takes that one from the registration returned here.
std::optional<GameRegistration> game_by_mod_game_id(const std::string& mod_game_id) {
    for (const GameRegistration& game : registered_games()) {
        if (game.mod_game_id == mod_game_id) return game;
    }
    return std::nullopt;
}

std::vector<mods::ModDetails> game_modes_of(const GameRegistration& game) {
    std::lock_guard lock(mods::runtime_mod_lock());
    std::vector<mods::ModDetails> modes;
    // The query returns a fresh vector, so moving entries out of it leaves the registry's own data
    // untouched.
    for (mods::ModDetails& details : mods::mod_registry().get_mod_details(game.mod_game_id)) {
        if (details.custom_gamemode) modes.push_back(std::move(details));
    }
    return modes;
}

// Each front locks the registry mutex for itself, so this must not be called while holding it.
bool is_usable(const mods::ModDetails& mode) {
    return mods::is_mod_enabled(mode.mod_id) || mods::is_mod_auto_enabled(mode.mod_id);
}

void print_mode_list(const std::vector<mods::ModDetails>& modes) {
    for (const mods::ModDetails& mode : modes) {
        std::fprintf(stderr, "\"%s\" (%s)%s\n", mode.mod_id.c_str(), mode.display_name.c_str(),
                     is_usable(mode) ? "" : " (Disabled)");
    }
}

// The mode to start with, or nothing when the wanted mode cannot be used (reported).
std::optional<std::string> choose_game_mode(const GameRegistration& game, const WantedStart& wanted) {
    // Without "--game-mode" the result is an empty string, which means a start without a mode;
    // nullopt is kept for a mistake that has been reported.
    if (!wanted.game_mode && !wanted.game_mode_missing) return std::string();
    std::vector<mods::ModDetails> modes = game_modes_of(game);
    if (wanted.game_mode_missing) {
        std::fprintf(stderr, "No argument was specified for the game mode. Possible options are:\n");
        print_mode_list(modes);
        return std::nullopt;
    }
    for (const mods::ModDetails& mode : modes) {
        if (mode.mod_id != *wanted.game_mode) continue;
        // A mode that exists but is disabled gets its own message instead of the list, since the
        // name itself was right.
        if (is_usable(mode)) return mode.mod_id;
        std::fprintf(stderr, "Game mode \"%s\" is disabled. Please enable it on the mods menu first.\n",
                     wanted.game_mode->c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "Game mode \"%s\" is not available. Possible options are:\n", wanted.game_mode->c_str());
    print_mode_list(modes);
    return std::nullopt;
}

void start_wanted_game(const WantedStart& wanted) {
    std::optional<GameRegistration> game = game_by_mod_game_id(*wanted.game);
    if (!game) {
        std::fprintf(stderr, "Game \"%s\" is not available. Possible options are:\n", wanted.game->c_str());
        print_game_list();
        return;
    }
    // Checked before the mode, so without a ROM the mode is not looked at and only this message
    // appears.
    if (!game_has_rom(game->game_id)) {
        std::fprintf(stderr, "Game \"%s\" does not have a valid ROM. Please select a ROM on the launcher first.\n",
                     wanted.game->c_str());
        return;
    }
    // Tests whether a mode was returned, not whether it is empty, so the empty string still starts
    // the game.
    if (std::optional<std::string> mode = choose_game_mode(*game, wanted)) {
        request_game_start(game->game_id, *mode);
    }
}

}  // namespace

void apply_runtime_command_line(int argc, const char* const* argv) {
    WantedStart wanted = parse_arguments(argc, argv);
    if (wanted.game_missing) {
        std::fprintf(stderr, "No argument was specified for the game. Possible options are:\n");
        print_game_list();
    }
    // With a game given, a missing mode value is left to choose_game_mode, which can list that
    // game's modes; the branch below covers "--game-mode" alone, where there is no game to list
    // them for.
    if (wanted.game) {
        start_wanted_game(wanted);
    } else if (wanted.game_mode_missing) {
        std::fprintf(stderr,
                     "No argument was specified for the game mode. The game must be specified first to show the "
                     "options.\n");
    }
}

}  // namespace runtime
