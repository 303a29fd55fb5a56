#pragma once

// What the present thread draws over every presented image after the VI output and the port's
// own drawing: the inspector's user interface. The present thread records it into the frame's
// command list, inside the swap-chain render pass it has begun.

#include "render-interface/render_interface.h"

namespace Lantern {

class PresentOverlay {
public:
    virtual ~PresentOverlay() = default;
    virtual void draw(rhi::RenderCommandList* commandList) = 0;
};

}  // namespace Lantern
