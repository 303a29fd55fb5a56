#pragma once
// The port's renderer as the runtime's "Gfx Thread" drives it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "port/guest_hooks/expected_digests.h"
#include "runtime/hardware/renderer_context.h"

namespace Lantern {
class Application;
}

namespace velkor {

// What the program does around the renderers it builds, given before the runtime starts.
struct RendererProgramHooks {
    // Ends the run on a graphics task the context refuses, given the refusal's sentence; it must
    // not return. Without one (or should it return) the sentence goes to standard error and the
    // process aborts: a refused task is never walked.
    void (*refuse_task)(const std::string& sentence) = nullptr;
    // Adds the program's parts to each renderer once it is set up, before its first frame. Not
    // called for a renderer whose set-up failed.
    void (*prepare_renderer)(Lantern::Application& application) = nullptr;
};

// The refusal hook counts from the next refused task, the preparing hook for the renderers built
// from now on.
void set_renderer_program_hooks(const RendererProgramHooks& hooks);

// The renderer factory of the start configuration: the window handle's window is the program's
// SDL window. Throws std::runtime_error when the renderer cannot be built (its set-up result is
// not an exception: the context exists and reports it). A graphics task the context refuses
// ("Invalid graphics task", "Graphics task outside N64 RDRAM", "Unsupported graphics
// microcode") goes to the program's refusal hook, which ends the run.
std::unique_ptr<guestos::renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                          const runtime::WindowHandle& window,
                                                                          bool developer_mode);

// Microcode the renderers built from now on accept besides their database (the program's
// accepted microcode, set before the runtime starts). The rows must outlive the renderers.
void set_accepted_microcode(std::span<const AcceptedMicrocode> rows);

// The renderer's check-interrupts callback: clears the interrupt register of the context built
// on the calling thread, if any, and returns it.
std::uint32_t* clear_renderer_interrupt();

// Read by the renderer's output pass: with both set the game image fills the whole window.
extern std::atomic<bool> fill_screen_enabled;
extern std::atomic<bool> lantern_fullscreen_active;

}  // namespace velkor
