// The sync interval and flags of each present, and the swap chain's own flags, decided apart
// from the swap chain so the combinations of vsync, pacing and tearing can be checked here.

#include "render-interface/d3d12/present_flags.h"

namespace rhi {

PresentCall presentCallFor(bool vsyncEnabled, bool usePresentWait, bool tearingSupported) {
    if (vsyncEnabled && !usePresentWait) {
        return {1, 0};
    }
    if (!vsyncEnabled && tearingSupported) {
        return {0, kPresentAllowTearing};
    }
    return {0, 0};
}

uint32_t swapChainFlagsFor(bool tearingSupported) {
    return kSwapChainFlagFrameLatencyWaitableObject | (tearingSupported ? kSwapChainFlagAllowTearing : 0);
}

}  // namespace rhi
