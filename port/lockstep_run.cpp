// The run's step hook runs on the lockstep clock's thread while the machine is idle, and may be
// called more than once for one retrace (whatever it starts, a game start or audio completions,
// makes the machine busy again, and the clock asks again once it is idle): each of its steps
// hands over nothing twice.
#include "port/lockstep_run.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "port/audio_output.h"
#include "port/game_registration_values.h"
#include "runtime/base/exit_flag.h"
#include "runtime/hardware/vi_thread.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/game_status.h"

namespace velkor {

namespace {

// How often a held run looks at its script again.
constexpr auto kHeldPollInterval = std::chrono::milliseconds(1);

std::uint64_t retrace_ms(std::uint64_t retrace) { return guestos::retrace_due_nanoseconds(retrace) / 1'000'000; }

}  // namespace

bool lockstep_requested() {
    const char* text = std::getenv("VELKOR_LOCKSTEP");
    return text != nullptr && std::strcmp(text, "1") == 0;
}

LockstepRun::LockstepRun(ScriptedInputStates& states, std::optional<std::filesystem::path> script, RecordSink records)
    : serial_(states, records),
      framed_(states, records),
      script_(std::move(script)),
      records_(std::move(records)),
      clock_([this](std::uint64_t step, std::uint64_t) { before_retrace(step); }) {
    read_script();
    guestos::set_lockstep_clock(&clock_);
    records_("LOCKSTEP_RUN: retraces wait for the machine; the scripted input's \"until\" holds the run\n");
}

LockstepRun::~LockstepRun() {
    guestos::set_lockstep_clock(nullptr);
    clock_.stop();
}

void LockstepRun::read_script() {
    if (!script_) return;
    serial_.poll(*script_, scripted_input_now_ms());
    framed_.poll(*script_);
}

// The clock's steps are the retraces: the "VI Thread" is the one thread that sleeps on it, and
// each step moves it to its next retrace.
void LockstepRun::before_retrace(std::uint64_t retrace) {
    if (!game_start_requested_) {
        // The game boots while the clock stands before its first retrace; the clock moves on
        // once the boot has left the guest machine waiting in its idle loop.
        game_start_requested_ = true;
        clock_.guest_busy();
        runtime::request_game_start(kGameId, "");
        return;
    }
    if (!wait_while_held(retrace)) return;
    // Completions the clock has reached are the guest's to take at the time they came, before
    // the next retrace's presses show.
    pump_audio_output();
    if (guestos::arrived_message_count() != 0) return;
    framed_.start_presses(retrace, retrace_ms);
}

bool LockstepRun::wait_while_held(std::uint64_t retrace) {
    bool told = false;
    for (;;) {
        read_script();
        const std::optional<std::uint64_t> until = framed_.run_until();
        if (!until || *until >= retrace) return true;
        if (!told) {
            records_(format_record("LOCKSTEP_HELD: retrace=%llu\n", static_cast<unsigned long long>(retrace - 1)));
            told = true;
        }
        if (runtime::exit_requested() || clock_.stopped()) return false;
        std::this_thread::sleep_for(kHeldPollInterval);
    }
}

}  // namespace velkor
