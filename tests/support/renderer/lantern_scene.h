#pragma once
// A guest machine with a fabricated microcode that detects as a chosen version, the renderer
// harness over it, and a fixed memory layout for display lists, vertices, matrices, viewport
// and images: the starting point of the interpreter's tests.
#include <cstdint>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/synthetic_game/gbi_writer.h"

namespace test_support {

namespace scene {
inline constexpr std::uint32_t kText = 0x100000;
inline constexpr std::uint32_t kData = 0x102000;
inline constexpr std::uint32_t kList = 0x200000;
inline constexpr std::uint32_t kSubList = 0x208000;
inline constexpr std::uint32_t kVertices = 0x300000;
inline constexpr std::uint32_t kModel = 0x310000;
inline constexpr std::uint32_t kProjection = 0x310040;
inline constexpr std::uint32_t kViewport = 0x320000;
inline constexpr std::uint32_t kLights = 0x330000;
inline constexpr std::uint32_t kTexture = 0x340000;
inline constexpr std::uint32_t kColorImage = 0x400000;
inline constexpr std::uint32_t kDepthImage = 0x430000;
inline constexpr GuestMatrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}  // namespace scene

class LanternScene {
public:
    explicit LanternScene(const char* microcode = "F3DEX2.fifo 2.08");

    std::uint8_t* rdram() { return machine.rdram(); }
    // A display list at `address` that sets the images, scissor, viewport and both matrices
    // (identity unless written otherwise) and clears culling.
    GbiWriter list(std::uint32_t address = scene::kList);
    GbiWriter frameSetUp(std::uint32_t address = scene::kList);
    // Runs the list at kList as one graphics task.
    bool run(std::uint32_t address = scene::kList) { return harness.runTask(scene::kText, scene::kData, address); }

    GuestMachine machine;
    FabricatedMicrocode microcode;
    LanternHarness harness;
};

}  // namespace test_support
