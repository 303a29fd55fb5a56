#pragma once
// The game being started: set by game start before the first guest instruction runs and
// read by every guest thread entry.
#include <optional>

#include "runtime/base/game_registration.h"

namespace runtime {

void set_started_game(std::optional<GameRegistration> game);

// Throws std::runtime_error("Bad optional access") when no game is being started.
const GameRegistration& started_game();

}  // namespace runtime
