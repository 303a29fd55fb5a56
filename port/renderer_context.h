#pragma once
// The port's renderer as the runtime's "Gfx Thread" drives it.
#include <cstdint>
#include <memory>

#include "runtime/hardware/renderer_context.h"

namespace velkor {

// The renderer factory of the start configuration.
std::unique_ptr<guestos::renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                          const runtime::WindowHandle& window,
                                                                          bool developer_mode);

}  // namespace velkor
