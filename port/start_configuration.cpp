// The start configuration: the window, the port's callbacks and the message retry flags; and the
// program's hooks of the renderers the runtime builds.
#include "port/start_configuration.h"

#include "NativeRsp/rsp_task.h"
#include "port/audio_output.h"
#include "port/guest_hooks/boot_checks.h"
#include "port/host_event_loop.h"
#include "port/input/runtime_input_callbacks.h"
#include "port/options/options_overlay.h"
#include "port/renderer_context.h"

namespace velkor {

namespace {

void poll_input() {}

void update_host(runtime::GfxHandle) { run_host_events(); }

// Timer, SP, SI and DP messages that find their queue full wait for a later delivery.
constexpr std::array<bool, runtime::kMessageKindCount> kRetriedMessages{true, true, true, false, false, false, true};

}  // namespace

runtime::RuntimeConfiguration make_start_configuration(const runtime::WindowHandle& window, bool playing_run) {
    runtime::RuntimeConfiguration configuration;
    configuration.project_version = {0, 0, 1, "diagnostic"};
    configuration.window_handle = window;
    configuration.rsp_microcode_selector = rsp::get_rsp_microcode_callback();
    configuration.rsp = rsp::native_rsp_callbacks();
    configuration.renderer.create_render_context = create_render_context;
    configuration.window.update_gfx = update_host;
    configuration.events.renderer_ready = on_renderer_ready;
    configuration.error.error_message = on_runtime_error;
    configuration.message_flags = kRetriedMessages;
    if (playing_run) {
        configuration.audio = {queue_audio_samples, get_audio_frames_remaining, set_audio_frequency};
        configuration.input = {poll_input, get_n64_input, set_rumble, get_controller_info};
    }
    return configuration;
}

void set_program_renderer_hooks() { set_renderer_program_hooks({fail_boot_check, options::install_overlay}); }

}  // namespace velkor
