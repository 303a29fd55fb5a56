#pragma once

// Which framebuffer the present step shows for a VI snapshot, and whether the workload just
// rendered drew it (its displayed flag), which is what lets that workload's in-between frames
// be shown after it.

#include "lantern/src/hle/vi_registers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Lantern {

class Framebuffer;
class FramebufferManager;

struct ShownFramebuffer {
    Framebuffer* origin = nullptr;  // the framebuffer at the VI's image address
    Framebuffer* chosen = nullptr;  // the one to show; null when there is no framebuffer to show
    bool drawnByWorkload = false;   // the chosen framebuffer's displayed flag ended set
};

// Walks the colour images the current workload drew (`drawnAddresses`, newest first), clearing
// their displayed flags, until it reaches the framebuffer the VI shows; with `skipBuffering` a
// drawn image that matches one of the VI's recent images in address, width, pixel size and
// geometry is shown instead, so the newest drawn picture is not held back by the game's
// buffering. The framebuffer the walk ends on is marked displayed. An `overrideAddress` names an
// image to show in place of the VI's (one the player views); it is shown when a framebuffer
// record exists for it, and while it is given no recent image is preferred over it.
ShownFramebuffer chooseShownFramebuffer(FramebufferManager& framebuffers, const std::vector<uint32_t>& drawnAddresses,
                                        const VIRegisters& registers, const VIHistory& history, bool skipBuffering,
                                        std::optional<uint32_t> overrideAddress = std::nullopt);

}  // namespace Lantern
