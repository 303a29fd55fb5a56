#pragma once
// What the game program hands the runtime when it starts it: the runtime's command line, the
// project version, the window, and the callback groups through which the runtime reaches the
// renderer, audio output, input, the window and the player. Every entry may be null.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/version.h"

namespace guestos {
struct OSTask;  // an RSP task record
namespace renderer {
class RendererContext;  // the renderer as the graphics thread drives it
}
}  // namespace guestos

namespace runtime {

struct WindowHandle {
    void* window = nullptr;
    std::uint32_t thread_id = 0xFFFFFFFFu;

    static WindowHandle none() { return {}; }
    bool is_none() const { return window == nullptr; }
};

// A native microcode: runs with the task record and its data already in the RSP's memory and
// returns its exit reason, kRspTaskComplete when the task ended normally.
using RspExitReason = std::int32_t;
inline constexpr RspExitReason kRspTaskComplete = 1;
using RspMicrocode = RspExitReason (*)(std::uint8_t* rdram, std::uint32_t ucode);
// Picks the native microcode for a task record (null: none for it).
using RspMicrocodeSelector = RspMicrocode (*)(const guestos::OSTask& task);

// The RSP code the task threads call: init once the renderer is ready (on the "Gfx Thread"),
// and run_task for each non-graphics task (on the "SP Task Thread"), false when the task could
// not be run.
struct RspCallbacks {
    void (*init)() = nullptr;
    bool (*run_task)(std::uint8_t* rdram, std::uint32_t task) = nullptr;
};

struct RendererCallbacks {
    std::unique_ptr<guestos::renderer::RendererContext> (*create_render_context)(std::uint8_t* rdram,
                                                                                 const WindowHandle& window,
                                                                                 bool developer_mode) = nullptr;
    // Optional: the port's own names of graphics APIs.
    const char* (*get_graphics_api_name)(std::int32_t api) = nullptr;
};

struct AudioCallbacks {
    void (*queue_samples)(const std::int16_t* samples, std::size_t sample_count) = nullptr;
    std::size_t (*get_frames_remaining)() = nullptr;
    void (*set_frequency)(std::uint32_t frequency) = nullptr;
};

struct InputCallbacks {
    void (*poll_input)() = nullptr;
    bool (*get_input)(int channel, std::uint16_t* buttons, float* x, float* y) = nullptr;
    void (*set_rumble)(int channel, bool on) = nullptr;
    std::uint64_t (*get_connected_device_info)(int channel) = nullptr;
};

// The window group: create_gfx's result is passed to the other two.
using GfxHandle = std::uintptr_t;
struct WindowCallbacks {
    GfxHandle (*create_gfx)() = nullptr;
    WindowHandle (*create_window)(GfxHandle gfx) = nullptr;  // only when no window was given
    void (*update_gfx)(GfxHandle gfx) = nullptr;             // every pass of the 1 ms host loop
};

struct EventCallbacks {
    void (*vi_received)() = nullptr;
    void (*renderer_ready)() = nullptr;
};

struct ErrorCallbacks {
    void (*error_message)(const char* text) = nullptr;
};

struct ThreadCallbacks {
    void (*name_guest_thread)(const std::uint8_t* rdram, std::uint32_t thread, std::string& name) = nullptr;
};

inline constexpr int kMessageKindCount = 7;  // timer, SP, SI, AI, VI, PI, DP

struct RuntimeConfiguration {
    std::int32_t argc = 0;
    const char* const* argv = nullptr;
    Version project_version;
    WindowHandle window_handle;
    RspMicrocodeSelector rsp_microcode_selector = nullptr;
    RspCallbacks rsp;
    RendererCallbacks renderer;
    AudioCallbacks audio;
    InputCallbacks input;
    WindowCallbacks window;
    EventCallbacks events;
    ErrorCallbacks error;
    ThreadCallbacks threads;
    // Per message kind: a runtime message that finds its guest queue full is kept for a later
    // delivery (true) or dropped.
    std::array<bool, kMessageKindCount> message_flags{};
};

}  // namespace runtime
