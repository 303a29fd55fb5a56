// The renderer's neighbours as the application wires them, without a device: the inspector's
// service and the GPU half keeping its records only. With a workload ring that needs no device,
// a frame interprets, is published, and the GPU half knows the image it drew into.
#include <gtest/gtest.h>

#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/inspector/inspector.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/synthetic_game/gbi_writer.h"

namespace {

using namespace test_support;

TEST(LeastBodies, AFrameRunsAndIsPublishedWithoutTheNeighbours) {
    GuestMachine machine;
    const FabricatedMicrocode microcode =
        fabricateMicrocode(machine.rdram(), 0x100000, 0x102000, descriptorNamed("F3DEX2.fifo 2.08"));
    RecordingTextureCache textureCache;
    Lantern::GpuHalf gpu;
    Lantern::ShaderCache shaderCache(1, 1);
    FakeWorkloadRing ring;
    Lantern::Inspector inspector;
    Lantern::EmulatorConfiguration emulator;
    Lantern::EnhancementConfiguration enhancement;
    Lantern::RenderSettings settings;
    std::uint32_t interrupts = 0;
    Lantern::Interpreter interpreter(microcode.textRows, microcode.dataRows);
    Lantern::RenderState state(machine.rdram(), &interrupts, nullptr);
    interpreter.setStatePointer(&state);
    state.setup(
        {&interpreter, &ring, &textureCache, &gpu, &shaderCache, &inspector, &emulator, &enhancement, &settings});

    GbiWriter list(machine.rdram(), 0x200000);
    list.colorImage(0, 2, 320, 0x400000).scissor(0, 0, 0, 1280, 960).fillRect(0, 0, 40, 40).fullSync().end();
    interpreter.loadUCode(0x100000, 0x102000, true);
    ASSERT_NE(interpreter.currentGBI, nullptr);
    interpreter.processDisplayList(0x200000, reinterpret_cast<Lantern::DisplayList*>(machine.rdram() + 0x200000));
    EXPECT_EQ(ring.writeCursor(), 1u);
    EXPECT_EQ(ring.workload(0).framebufferPairs[0].drawCallCount, 1u);
    EXPECT_EQ(interrupts, 0x20u);
    const Lantern::Framebuffer* drawn = gpu.framebuffers.find(0x400000);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->width, 320u);
    EXPECT_EQ(drawn->siz, 2u);
}

}  // namespace
