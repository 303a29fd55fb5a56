// F3DEX2 display lists recorded into a workload: pairs, projections, draw calls and the state
// they carry.
#include <gtest/gtest.h>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/rsp.h"
#include "tests/support/gbi_writer.h"
#include "tests/support/guest_machine.h"
#include "tests/support/lantern_fakes.h"

namespace {

using namespace test_support;

constexpr std::uint32_t kText = 0x100000;
constexpr std::uint32_t kData = 0x102000;
constexpr std::uint32_t kList = 0x200000;
constexpr std::uint32_t kVertices = 0x300000;
constexpr std::uint32_t kModel = 0x310000;
// This lies 0x40 bytes after the model matrix, exactly the size of one matrix, so the two sit side
// by side without overlap.
constexpr std::uint32_t kProjection = 0x310040;
constexpr std::uint32_t kViewport = 0x320000;
constexpr std::uint32_t kColorImage = 0x400000;
constexpr std::uint32_t kDepthImage = 0x430000;

constexpr GuestMatrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Runs display lists directly through a harness, with no runtime threads, so a test can read the
// recorded frame as soon as runTask returns.
class F3DEX2Recording : public ::testing::Test {
protected:
    F3DEX2Recording()
        : microcode_(fabricateMicrocode(machine_.rdram(), kText, kData, descriptorNamed("F3DEX2.fifo 2.08"))),
          harness_(machine_.rdram(), microcode_.textRows, microcode_.dataRows) {
        writeFixedMatrix(rdram(), kModel, kIdentity);
        writeFixedMatrix(rdram(), kProjection, kIdentity);
        writeViewport(rdram(), kViewport, {640, 480, 511}, {640, 480, 511});
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // Colour and depth images, viewport and both matrices.
    GbiWriter frameSetUp() {
        // The writer is returned without an end command, so that a test goes on appending to the
        // same list and closes it itself.
        GbiWriter list(rdram(), kList);
        list.colorImage(0, 2, 320, kColorImage)
            .depthImage(kDepthImage)
            .scissor(0, 0, 0, 320 << 2, 240 << 2)
            .viewport(kViewport)
            .matrix(kProjection, kMtxProjection | kMtxLoad | kMtxNoPush)
            .matrix(kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
            .geometryMode(kGCullBoth, kGShade | kGShadingSmooth);
        return list;
    }

    // Members are initialised in the order they are declared. The microcode is written into the
    // machine's memory and the harness takes both, so this order must be kept.
    GuestMachine machine_;
    FabricatedMicrocode microcode_;
    LanternHarness harness_;
};

TEST_F(F3DEX2Recording, ATriangleBecomesOneDrawCallOfOnePairAndIsPublishedAtFullSync) {
    writeVertices(rdram(), kVertices,
                  {{-100, -100, 0, 0, 0, 255, 0, 0, 255},
                   {100, -100, 0, 0, 0, 0, 255, 0, 255},
                   {0, 100, 0, 0, 0, 0, 0, 255, 255}});
    GbiWriter list = frameSetUp();
    // The full sync publishes the workload and the end command stops the interpreter; both are
    // needed for the checks below.
    list.combine(0xFFFFFF, 0xFFFE793C).vertex(kVertices, 3, 0).triangle(0, 1, 2).fullSync().end();

    ASSERT_TRUE(harness_.runTask(kText, kData, kList));

    ASSERT_EQ(harness_.ring.published.size(), 1u);
    Lantern::Workload& frame = harness_.published();
    ASSERT_EQ(frame.framebufferPairCount, 1u);
    const Lantern::FramebufferPair& pair = frame.framebufferPairs[0];
    EXPECT_EQ(pair.colorImageAddress, kColorImage);
    EXPECT_EQ(pair.colorImageWidth, 320);
    EXPECT_EQ(pair.depthImageAddress, kDepthImage);
    EXPECT_EQ(pair.flushReason, Lantern::kFlushProcessedAllDisplayLists);
    ASSERT_EQ(pair.projectionCount, 1u);
    // An identity projection leaves w constant, so it is classed as orthographic and not as
    // perspective.
    EXPECT_EQ(pair.projections[0].type, Lantern::kProjectionOrthographic);
    ASSERT_EQ(pair.projections[0].drawCallCount, 1u);
    const Lantern::DrawCall& draw = pair.projections[0].drawCalls[0];
    EXPECT_EQ(draw.triangleCount, 1u);
    EXPECT_EQ(draw.combineW1(), 0xFFFE793Cu);
    // The mask limits the check to the two bits the set-up turned on and leaves the rest of the
    // geometry mode open.
    EXPECT_EQ(draw.geometryMode & (kGShade | kGShadingSmooth), kGShade | kGShadingSmooth);
    EXPECT_EQ(frame.drawData.srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2}));
    // One entry for each loaded vertex, all drawn under the one model matrix.
    EXPECT_EQ(frame.drawData.srcWorldIndices.size(), 3u);
    // 0x21 is the SP interrupt bit, 0x01, together with the DP bit, 0x20. Masking first lets other
    // bits be set without failing the test.
    EXPECT_EQ(harness_.interrupts & 0x21, 0x21u) << "SP after the list, DP after the full sync";
}

}  // namespace
