#pragma once

#include <cstdint>

namespace rhi {

// DXGI's values, which the Windows build's headers name; the Linux build has no DXGI headers.
inline constexpr uint32_t kSwapChainFlagFrameLatencyWaitableObject = 0x40;
inline constexpr uint32_t kSwapChainFlagAllowTearing = 0x800;
inline constexpr uint32_t kPresentAllowTearing = 0x200;

struct PresentCall {
    uint32_t syncInterval;
    uint32_t flags;
};

// How the swap chain presents: with vsync, one interval, unless frames are paced by the
// latency waitable object; without vsync, at once, tearing where the system allows it.
PresentCall presentCallFor(bool vsyncEnabled, bool usePresentWait, bool tearingSupported);

// The swap chain's creation (and resize) flags: always the frame-latency waitable object,
// and tearing where the system allows it.
uint32_t swapChainFlagsFor(bool tearingSupported);

}  // namespace rhi
