#pragma once
// The games the runtime can host, keyed by game id, and the data folder that holds their
// stored ROMs, saves and mods.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/game_registration.h"

namespace runtime {

// Adds a copy of `registration` under its game id; an id registered before keeps its first
// registration. An empty display name is fatal. Returns true.
bool register_game(const GameRegistration& registration);

std::optional<GameRegistration> find_game(const std::string& game_id);
std::vector<GameRegistration> registered_games();

// The games whose stored ROM was found valid when the runtime started.
void mark_game_has_rom(const std::string& game_id);
bool game_has_rom(const std::string& game_id);

// One line per registered game on standard error: "<mod game id>" (<display name>) and
// " (No ROM)" for a game without a valid ROM.
void print_game_list();

void set_data_folder_path(const std::filesystem::path& path);
std::filesystem::path get_data_folder_path();

// Forgets every registration and the ROM marks (tests).
void clear_game_registry();

}  // namespace runtime
