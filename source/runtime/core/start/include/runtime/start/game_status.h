#pragma once
// The game status word through which the host asks for a game to start or for the runtime to
// exit, and the game start it names.
#include <cstdint>
#include <optional>
#include <string>

namespace runtime {

enum class GameStatus : std::uint32_t {
    WaitingForStart = 0,
    StartRequested = 1,
    ExitRequested = 2,
};

// Names the game and mode to start, sets the status to StartRequested and wakes all waiters.
// A later request before the start is taken replaces the earlier one.
void request_game_start(const std::string& game_id, const std::string& game_mode);

// Sets the exit flag; moves the status to ExitRequested only from WaitingForStart (a running
// game ends through the exit flag alone); clears the pending game id.
void request_exit();

// The status is not WaitingForStart.
bool is_game_started();

GameStatus game_status();

// Blocks while the status is WaitingForStart, then returns it.
GameStatus wait_for_game_status_change();

// Back to WaitingForStart (a start that failed before the game ran), or on to ExitRequested
// when an exit was asked for while that start was under way.
void return_to_waiting_for_start();

// The pending game id and mode; get_current_game_id throws std::runtime_error
// ("Bad optional access") when no game is named.
std::string get_current_game_id();
// The pending game id, or nothing after an exit request cleared it.
std::optional<std::string> pending_game_id();
std::string get_pending_game_mode();

// WaitingForStart, no pending game, exit flag clear (tests, a new run in one process).
void reset_game_status();

}  // namespace runtime
