// The installed listeners live as long as the process: a guest thread that has read one
// may still be using it as it is removed.
#include "port/play_trace/play_trace.h"

#include <cstdlib>

#include "port/diagnostic_record.h"
#include "port/diagnostic_stages.h"
#include "port/play_instrumentation.h"
#include "port/play_trace/audio_task_capture.h"
#include "port/play_trace/scripted_controllers.h"
#include "port/play_trace/trace_hooks.h"

namespace velkor {

namespace {

// Both objects are built on the first call, and later calls return the same two. The controllers
// read the shared states that the lockstep run or the polling thread writes.
PlayInstrumentation play_trace_instrumentation() {
    static ScriptedControllers controllers(scripted_input_states(), scripted_input_now_ms, print_record);
    static TraceHooks hooks;
    return {&controllers, &hooks};
}

bool audio_ring_trace_requested() {
    const char* path = std::getenv("VELKOR_AUDIO_RING_TRACE");
    // A variable set to an empty string counts as unset here, whereas VELKOR_NATIVE_INPUT counts
    // as soon as it is set.
    return path != nullptr && *path != '\0';
}

}  // namespace

bool play_trace_requested() {
    return stage_at(StageLevel::stage_given) || scripted_input_file_from_environment() || lockstep_requested() ||
           audio_ring_trace_requested() || audio_task_capture_requested();
}

PlayTrace::PlayTrace(std::uint64_t window) {
    // Comes before the input sources because the lockstep clock's hook itself requests the game
    // start.
    install_play_instrumentation(play_trace_instrumentation());
    if (lockstep_requested()) {
        // Lockstep wins when both are asked for, and its script path is looked up just this once.
        lockstep_ = std::make_unique<LockstepRun>(scripted_input_states(), scripted_input_file_from_environment(),
                                                  window, print_record);
    } else if (scripted_input_file_from_environment()) {
        // Passes the lookup function itself, so each poll can find a different path.
        scripted_input_ = std::make_unique<ScriptedInputThread>(
            scripted_input_states(), scripted_input_file_from_environment, scripted_input_now_ms, print_record);
    }
}

PlayTrace::~PlayTrace() {
    // At most one of the two sources exists; both stop before the listeners are removed.
    if (scripted_input_) scripted_input_->request_stop_and_join();
    lockstep_.reset();
    install_play_instrumentation({});
}

// The caller keeps the result for the whole run, as destroying it ends the trace.
std::unique_ptr<PlayTrace> start_play_trace(std::uint64_t window) {
    if (!play_trace_requested()) return nullptr;
    return std::make_unique<PlayTrace>(window);
}

}  // namespace velkor
