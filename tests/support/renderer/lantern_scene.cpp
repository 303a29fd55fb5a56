// The interpreter tests' starting scene.
#include "tests/support/renderer/lantern_scene.h"

namespace test_support {

// Fabricates the microcode in the machine's memory and builds the harness from the rows that
// detect it, so the members must stay declared as machine, microcode, harness. Identity matrices
// and a 320x240 viewport follow as defaults, which a test may overwrite before it runs a list. The
// viewport is in quarter pixels: 640 is 160 pixels, half the width.
LanternScene::LanternScene(const char* label)
    : microcode(fabricateMicrocode(machine.rdram(), scene::kText, scene::kData, descriptorNamed(label))),
      harness(machine.rdram(), microcode.textRows, microcode.dataRows) {
    writeFixedMatrix(rdram(), scene::kModel, scene::kIdentity);
    writeFixedMatrix(rdram(), scene::kProjection, scene::kIdentity);
    writeViewport(rdram(), scene::kViewport, {640, 480, 511}, {640, 480, 511});
}

GbiWriter LanternScene::list(std::uint32_t address) { return GbiWriter(rdram(), address); }

GbiWriter LanternScene::frameSetUp(std::uint32_t address) {
    GbiWriter writer(rdram(), address);
    writer.colorImage(0, 2, 320, scene::kColorImage)
        .depthImage(scene::kDepthImage)
        .scissor(0, 0, 0, 320 << 2, 240 << 2)
        .viewport(scene::kViewport)
        .matrix(scene::kProjection, kMtxProjection | kMtxLoad | kMtxNoPush)
        .matrix(scene::kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
        .geometryMode(kGCullBoth, kGShade | kGShadingSmooth);
    return writer;
}

}  // namespace test_support
