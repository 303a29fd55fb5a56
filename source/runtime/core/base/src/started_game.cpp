/*
 * Holds one optional game registration for the whole process; set_started_game replaces or empties
 * it, and started_game returns a reference into it, throwing while empty.
 */
#include "runtime/base/started_game.h"

#include <stdexcept>

namespace runtime {

namespace {
std::optional<GameRegistration>& slot() {
    static std::optional<GameRegistration> game;
    return game;
}
}  // namespace

void set_started_game(std::optional<GameRegistration> game) { slot() = std::move(game); }

const GameRegistration& started_game() {
    if (!slot().has_value()) {
        throw std::runtime_error("Bad optional access");
    }
    return *slot();
}

}  // namespace runtime
