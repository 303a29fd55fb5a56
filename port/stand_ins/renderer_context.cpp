// The renderer context, as far as a boot-diagnostic run needs one: a ready renderer that
// accepts display lists, screen updates and settings without drawing anything. The renderer
// proper replaces this body.
#include "port/renderer_context.h"

#include "tests/support/idle_renderer_context.h"

namespace velkor {

std::unique_ptr<guestos::renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                          const runtime::WindowHandle& window,
                                                                          bool developer_mode) {
    return guestos::renderer::create_idle_renderer_context(rdram, window, developer_mode);
}

}  // namespace velkor
