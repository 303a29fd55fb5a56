#pragma once
// What the game tells the runtime about itself when the program starts it: the globals that
// the runtime's completion-dependency hook watches.
namespace game {

void register_game_globals_with_runtime();

}  // namespace game
