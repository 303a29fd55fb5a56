#pragma once
// The game program: checks the player's ROM, registers the game, opens the window, starts the
// runtime and, when the runtime returns, shuts the port down. Returns the process exit code.
#include <span>

namespace velkor {

// `arguments`: program, ROM path, player profile folder, and an optional stage word.
int run_game_program(std::span<const char* const> arguments);

}  // namespace velkor
