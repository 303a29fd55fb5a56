// Start and shutdown order of the runtime's service threads. The "VI Thread" starts only
// once the renderer is ready, because its first act is to queue frames for it; the "Timer
// Thread" rewrites timer records in guest memory, so it is joined like the others rather than
// left to end with the process.
#include "runtime/hardware/service_threads.h"

#include "NativeRsp/rsp_task.h"
#include "runtime/hardware/audio_rate.h"
#include "runtime/hardware/controllers.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/os/timers.h"

namespace guestos {

void install_service_callbacks(const runtime::RuntimeConfiguration& configuration) {
    set_audio_callbacks(configuration.audio);
    set_input_callbacks(configuration.input);
    set_event_callbacks(configuration.events);
    set_rsp_callbacks(configuration.rsp);
    rsp::set_rsp_microcode_selector(configuration.rsp_microcode_selector);
    renderer::set_renderer_callbacks(configuration.renderer);
}

void start_service_threads(std::uint8_t* rdram, const runtime::WindowHandle& window) {
    start_event_threads(rdram, window);
    start_timer_thread(rdram);
    init_audio_rate();
}

void wake_service_threads() { wake_gfx_thread_for_shutdown(); }

void join_service_threads() {
    join_event_threads();
    stop_timer_thread();
}

}  // namespace guestos
