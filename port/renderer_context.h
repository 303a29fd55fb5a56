#pragma once
// The port's renderer as the runtime's "Gfx Thread" drives it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "port/guest_hooks/expected_digests.h"
#include "runtime/hardware/renderer_context.h"

namespace velkor {

// The renderer factory of the start configuration: the window handle's window is the program's
// SDL window. Throws std::runtime_error when the renderer cannot be built (its set-up result is
// not an exception: the context exists and reports it). A graphics task the context refuses
// ("Invalid graphics task", "Graphics task outside N64 RDRAM", "Unsupported graphics
// microcode") ends the process as a failed boot check: the sentence on standard error, exit 1.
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
