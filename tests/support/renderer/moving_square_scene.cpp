// The moving-square game frame of the renderer's end-to-end tests.
#include "tests/support/renderer/moving_square_scene.h"

#include "lantern/src/app/application.h"
#include "lantern/src/hle/interpreter.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/application_test_access.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/synthetic_game/gbi_writer.h"

#include <gtest/gtest.h>

namespace test_support::moving_square {

namespace {

// Fills guest memory with a small game frame and gives the application an interpreter that can run
// it. The display list refers to its matrices by address, so the square moves when the model
// matrix is rewritten, without building the list again. install does not write that matrix:
// moveSquare or shiftSquare has to place the square before the list runs.
constexpr std::uint32_t kVertices = 0x300000;
constexpr std::uint32_t kModel = 0x310000;
constexpr std::uint32_t kProjection = 0x310040;
constexpr std::uint32_t kViewport = 0x320000;
constexpr std::uint32_t kQuadVertices = 0x300100;
constexpr std::uint32_t kQuadModel = 0x310080;
constexpr std::uint32_t kPerspective = 0x3100C0;
// The quad's vertices are kQuadUnits apart from its centre, scaled down to kQuadHalfSide.
constexpr std::int16_t kQuadUnits = 4;
constexpr std::uint32_t kExtendedOpcode = 0x64;
// The rate command's first word is (0x64 << 24) | 9 = 0x64000009; its second word is the rate, 30.
constexpr std::uint32_t kRateOverride = 9;
// Model units of 1/128 of the half screen: 32 units are 40 pixels.
constexpr double kStepUnits = 32.0;

// 1-cycle combiner whose both cycles give TEXEL0, colour and alpha.
constexpr std::uint32_t kTexelCombine0 = 0xFFFFFF;
constexpr std::uint32_t kTexelCombine1 = 0xFFFCF279;

// Setting a new colour image is what starts the second pair, so everything drawn in the first
// image has to be in the list before this.
void writeTexturedPair(GbiWriter& list, std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < std::uint32_t(kTexturedSize * kTexturedSize); ++i) {
        runtime::write_u16(rdram, runtime::kGuestMemoryBase | (kTexture + 2 * i), kTextureColor);
    }
    // A row of the tile in 64-bit words: 16 texels * 2 bytes / 8 = 4.
    constexpr std::uint32_t line = kTexturedSize * 2 / 8;
    // Tile bounds are inclusive and in quarter texels: (16 - 1) << 2 = 60.
    constexpr std::uint32_t last = (kTexturedSize - 1) << 2;
    // The fill colour holds two 16-bit pixels, hence the doubled value. Fill mode includes the
    // right and bottom edges, so the rectangle ends at kWidth - 1, while the textured one, drawn
    // in 1-cycle mode, ends at left + size. Tile 7 loads the texels and tile 0 draws them, both at
    // TMEM address 0. The steps of 1 << 10 are 1.0 in 5.10 fixed point, one texel a pixel.
    list.colorImage(0, 2, kWidth, kSecondImage)
        .otherModeH(20, 2, 3 << 20)
        .fillColor((std::uint32_t(kSecondFill) << 16) | kSecondFill)
        .scissor(0, 0, 0, kWidth << 2, kHeight << 2)
        .fillRect(0, 0, (kWidth - 1) << 2, (kHeight - 1) << 2)
        .pipeSync()
        .textureImage(0, 2, kTexturedSize, kTexture)
        .setTile(0, 2, line, 0, 7)
        .loadTile(7, 0, 0, last, last)
        .setTile(0, 2, line, 0, 0)
        .tileSize(0, 0, 0, last, last)
        .otherModeH(20, 2, 0)
        .combine(kTexelCombine0, kTexelCombine1)
        .texRect(kTexturedLeft << 2, kTexturedTop << 2, (kTexturedLeft + kTexturedSize) << 2,
                 (kTexturedTop + kTexturedSize) << 2, 0, 0, 0, 1 << 10, 1 << 10)
        .pipeSync();
}

// The green quad through a perspective projection, in the image being drawn.
void writePerspectiveQuad(GbiWriter& list, std::uint8_t* rdram) {
    const double n = kQuadNear, f = kQuadFar, aspect = 4.0 / 3.0;  // tan(45 degrees) = 1
    // Laid out for row vectors, so the translation is in the last row and the -1 makes w = -z. The
    // quad's centre has w = 4 and x = -3.2 * 0.75 / 4 = -0.6, which is column 160 * (1 - 0.6) =
    // 64.
    writeFixedMatrix(
        rdram, kPerspective,
        {{{1 / aspect, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, (n + f) / (n - f), -1}, {0, 0, 2 * n * f / (n - f), 0}}});
    // Vertex coordinates are integers and cannot hold 0.5, so the model matrix scales them: 4 *
    // 0.125 = 0.5.
    const double scale = kQuadHalfSide / kQuadUnits;
    writeFixedMatrix(
        rdram, kQuadModel,
        {{{scale, 0, 0, 0}, {0, scale, 0, 0}, {0, 0, scale, 0}, {kQuadCentre[0], kQuadCentre[1], kQuadCentre[2], 1}}});
    constexpr std::int16_t u = kQuadUnits;
    writeVertices(rdram, kQuadVertices,
                  {{-u, -u, 0, 0, 0, 0, 255, 0, 255},
                   {u, -u, 0, 0, 0, 0, 255, 0, 255},
                   {u, u, 0, 0, 0, 0, 255, 0, 255},
                   {-u, u, 0, 0, 0, 0, 255, 0, 255}});
    // Replaces both matrices and does not restore them; combiner and geometry mode stay as the
    // square's draw set them.
    list.matrix(kPerspective, kMtxProjection | kMtxLoad | kMtxNoPush)
        .matrix(kQuadModel, kMtxModelView | kMtxLoad | kMtxNoPush)
        .vertex(kQuadVertices, 4, 0)
        .triangles({0, 1, 2}, {0, 2, 3})
        .pipeSync();
}

void writeScene(std::uint8_t* rdram, SceneParts parts) {
    // With the 320x240 viewport, x = 32 gives 32 / 128 = 0.25, or 160 + 0.25 * 160 = column 200; y
    // = 32 gives 120 - 0.25 * 120 = row 90.
    writeFixedMatrix(rdram, kProjection, {{{1.0 / 128, 0, 0, 0}, {0, 1.0 / 128, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    writeViewport(rdram, kViewport, {640, 480, 511}, {640, 480, 511});
    writeVertices(rdram, kVertices,
                  {{-32, -32, 0, 0, 0, 255, 0, 0, 255},
                   {32, -32, 0, 0, 0, 255, 0, 0, 255},
                   {32, 32, 0, 0, 0, 255, 0, 0, 255},
                   {-32, 32, 0, 0, 0, 255, 0, 0, 255}});
    GbiWriter list(rdram, kList);
    list.colorImage(0, 2, kWidth, kColorImage)
        .extendedControl(1, kExtendedOpcode)
        .raw((kExtendedOpcode << 24) | kRateOverride, 30)
        .otherModeH(20, 2, 3 << 20)
        .fillColor(0x003F003F)
        .scissor(0, 0, 0, kWidth << 2, kHeight << 2)
        .fillRect(0, 0, (kWidth - 1) << 2, (kHeight - 1) << 2)
        .pipeSync()
        .otherModeH(20, 2, 0)
        .otherModeL(0, 32, 0)
        .viewport(kViewport)
        .matrix(kProjection, kMtxProjection | kMtxLoad | kMtxNoPush)
        .matrix(kModel, kMtxModelView | kMtxLoad | kMtxNoPush)
        .geometryMode(kGCullBoth | kGZBuffer, kGShade | kGShadingSmooth)
        .combine(0xFFFFFF, 0xFFFE793C)
        .vertex(kVertices, 4, 0)
        .triangles({0, 1, 2}, {0, 2, 3})
        .pipeSync();
    // The quad belongs to the first image, so it must come before the textured pair switches
    // images.
    if (parts.perspectiveQuad) writePerspectiveQuad(list, rdram);
    if (parts.texturedSecondPair) writeTexturedPair(list, rdram);
    list.fullSync().end();
}

}  // namespace

void install(Lantern::Application& application, std::uint8_t* rdram, SceneParts parts) {
    const FabricatedMicrocode microcode = fabricateMicrocode(rdram, kText, kData, descriptorNamed("F3DEX2.fifo 2.08"));
    Lantern::RenderState& state = *internals(application).renderState;
    internals(application).interpreter = std::make_unique<Lantern::Interpreter>(microcode.textRows, microcode.dataRows);
    internals(application).interpreter->setStatePointer(&state);
    // Starts from the services the application already set and swaps only the interpreter. The
    // pointer does not own it, so setup has to run again whenever the interpreter is replaced.
    Lantern::RenderStateSetup services = state.services();
    services.interpreter = internals(application).interpreter.get();
    state.setup(services);
    internals(application).interpreter->loadUCode(kText, kData, true);
    // A failure returns from install only, leaving the scene unwritten; the caller carries on
    // unless it checks for it.
    ASSERT_NE(internals(application).interpreter->currentGBI, nullptr);
    writeScene(rdram, parts);
}

void moveSquare(std::uint8_t* rdram, std::int32_t steps) { shiftSquare(rdram, steps * double(kStepPixels)); }

void shiftSquare(std::uint8_t* rdram, double pixels) {
    // 40 pixels become 32 units, which the projection turns into 0.25 of the 160-pixel half width;
    // half a pixel becomes 0.4 units.
    const double units = pixels * kStepUnits / kStepPixels;
    writeFixedMatrix(rdram, kModel, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {units, 0, 0, 1}}});
}

}  // namespace test_support::moving_square
