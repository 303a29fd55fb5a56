// The game status. The host loop and the runtime command line ask for a game start, the
// window's close asks for an exit, and the Game Start Thread sleeps on the word until one of
// them arrives. Writers change the word under the game-status mutex (start) or with a
// compare-and-swap (exit) and wake every waiter.
#include "runtime/start/game_status.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "runtime/base/exit_flag.h"
#include "runtime/mods/mod_registry.h"

namespace runtime {

namespace {

struct StatusState {
    std::atomic<std::uint32_t> status{0};
    std::mutex mutex;
    std::optional<std::string> game_id;
    std::string game_mode;
};

StatusState& state() {
    static StatusState instance;
    return instance;
}

constexpr std::uint32_t word(GameStatus status) { return static_cast<std::uint32_t>(status); }

}  // namespace

void request_game_start(const std::string& game_id, const std::string& game_mode) {
    {
        std::lock_guard lock(state().mutex);
        state().game_id = game_id;
        state().game_mode = game_mode;
        state().status.store(word(GameStatus::StartRequested));
    }
    state().status.notify_all();
    std::lock_guard lock(mods::runtime_mod_lock());
    mods::mod_registry().set_latest_game_mode(game_mode);
}

void request_exit() {
    {
        // Under the mutex, so that a start being abandoned at the same moment either sees
        // the flag or is already waiting when the word changes.
        std::lock_guard lock(state().mutex);
        set_exit_flag();
        std::uint32_t expected = word(GameStatus::WaitingForStart);
        state().status.compare_exchange_strong(expected, word(GameStatus::ExitRequested));
        state().game_id.reset();
    }
    state().status.notify_all();
}

bool is_game_started() { return state().status.load() != word(GameStatus::WaitingForStart); }

GameStatus game_status() { return static_cast<GameStatus>(state().status.load()); }

GameStatus wait_for_game_status_change() {
    state().status.wait(word(GameStatus::WaitingForStart));
    return game_status();
}

void return_to_waiting_for_start() {
    {
        std::lock_guard lock(state().mutex);
        std::uint32_t expected = word(GameStatus::StartRequested);
        // An exit asked for while the start was under way found the word at StartRequested
        // and left it; going back to waiting then would wait for ever.
        GameStatus next = exit_requested() ? GameStatus::ExitRequested : GameStatus::WaitingForStart;
        state().status.compare_exchange_strong(expected, word(next));
    }
    state().status.notify_all();
}

std::string get_current_game_id() {
    std::lock_guard lock(state().mutex);
    if (!state().game_id.has_value()) throw std::runtime_error("Bad optional access");
    return *state().game_id;
}

std::optional<std::string> pending_game_id() {
    std::lock_guard lock(state().mutex);
    return state().game_id;
}

std::string get_pending_game_mode() {
    std::lock_guard lock(state().mutex);
    return state().game_mode;
}

void reset_game_status() {
    std::lock_guard lock(state().mutex);
    state().game_id.reset();
    state().game_mode.clear();
    state().status.store(word(GameStatus::WaitingForStart));
    clear_exit_flag();
}

}  // namespace runtime
