#pragma once
// The one seam between the product's paths and what only a play run needs (scripted presses,
// trace records): the controller read and the hooks around the game's screens ask whatever is
// installed here, and do nothing more than the product needs while nothing is. The play trace
// installs its listeners once at start-up, before the runtime starts, when the run asks for it.
#include <cstdint>

namespace velkor {

// What the native-input layer asks on each controller read.
class ControllerInstrumentation {
public:
    virtual ~ControllerInstrumentation() = default;
    // Whether `port` has a controller though no device serves it.
    virtual bool gives_controller(int port) const = 0;
    // The state just read for `port`, which has a controller; may add to it.
    virtual void controller_read(int port, std::uint16_t& buttons, float& x, float& y) = 0;
};

// The game routines whose calls the hooks report.
enum class ReportedRoutine : std::uint8_t { startup_mode_handler, mode_transition };

// What the hooks tell around the game's routines and the guest's audio buffers.
class HookInstrumentation {
public:
    virtual ~HookInstrumentation() = default;
    // Before `routine` runs; whether its entry was told, passed back once it has returned.
    virtual bool routine_entered(ReportedRoutine routine) = 0;
    virtual void routine_returned(ReportedRoutine routine, bool entry_told, const std::uint8_t* rdram) = 0;
    // Around one frame of the game's main loop (`frame` counts from 1), which began in game mode
    // `mode_before`.
    virtual void main_loop_frame_entered(std::uint64_t frame) = 0;
    virtual void main_loop_frame_returned(const std::uint8_t* rdram, std::uint64_t frame,
                                          std::uint32_t mode_before) = 0;
    // The guest queues the audio buffer at guest address `buffer`.
    virtual void audio_buffer_queued(const std::uint8_t* rdram, std::uint32_t buffer) = 0;
};

// Either listener may be left empty. Both must outlive every thread that may still read them.
struct PlayInstrumentation {
    ControllerInstrumentation* controllers = nullptr;
    HookInstrumentation* hooks = nullptr;
};

// Replaces what is installed (an empty value removes it).
void install_play_instrumentation(PlayInstrumentation instrumentation);
ControllerInstrumentation* controller_instrumentation();
HookInstrumentation* hook_instrumentation();

}  // namespace velkor
