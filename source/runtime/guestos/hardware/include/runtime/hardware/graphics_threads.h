#pragma once
// The two threads that serve signal-processor tasks: the "Gfx Thread", the only caller of the
// renderer (graphics tasks, screen updates, placeholder frames, settings changes), and the
// "SP Task Thread", which runs every other task (audio) through the runtime's RSP code.
#include <cstdint>
#include <string>

#include "runtime/base/runtime_configuration.h"
#include "runtime/hardware/renderer_context.h"
#include "runtime/hardware/vi_registers.h"

namespace guestos {

// The RSP code the task threads call (init on the "Gfx Thread", run_task on the "SP Task
// Thread"). Without a run_task callback no non-graphics task can run.
using RspCallbacks = runtime::RspCallbacks;
void set_rsp_callbacks(RspCallbacks callbacks);
// The renderer-ready notice (graphics-ready) and the per-retrace notice of the port.
void set_event_callbacks(runtime::EventCallbacks callbacks);
runtime::EventCallbacks event_callbacks();

// osSpTaskStartGo: a graphics task (type 1) is copied for the "Gfx Thread"; any other task
// is queued by its guest address for the "SP Task Thread".
void submit_rsp_task(std::uint8_t* rdram, std::uint32_t task);

// Starts the "Gfx Thread" (which creates the renderer) and the "SP Task Thread", waits until
// both are ready, then starts the "VI Thread". When the renderer is not ready, shows the
// start-up error, leaves no thread running and throws std::runtime_error("Failed to
// initialize the renderer").
void start_event_threads(std::uint8_t* rdram, const runtime::WindowHandle& window);
// Lets the "Gfx Thread", which has seen the exit flag, shut the renderer down.
void wake_gfx_thread_for_shutdown();
// Joins the "Gfx Thread", the "VI Thread" and the "SP Task Thread". Call after the exit flag
// is set; wakes the "Gfx Thread" itself if nobody did.
void join_event_threads();

// The registers of the last screen update served, for the renderer (read on the "Gfx Thread").
const ViRegisters& get_presented_vi_state();

// What the renderer reported, for the port's overlay.
renderer::GraphicsApi current_graphics_api();
int current_display_refresh_rate();
float current_resolution_scale();
int renderer_setup_result();

// "An error has been encountered on startup: " followed by `message`, through the error path.
void show_startup_error(const std::string& message);

}  // namespace guestos
