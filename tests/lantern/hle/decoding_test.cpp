// The pure decoders and records: combiner selectors, the tile and blender questions, render
// flags, subpixel rectangles, fixed-point matrix halves, and the draw-call records' append rules.
#include <gtest/gtest.h>

#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/hle/matrix.h"
#include "lantern/src/hle/render_flags.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/workload_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using namespace Lantern;

// Each table is indexed by the raw selector and holds the input number the decoder has to return.
// One loop over 0 to 31 serves every decoder, because 32 is the size of the widest selector field,
// the colour multiplier.
TEST(CombinerDecoding, SelectorTables) {
    // The two subtract inputs agree up to selector 5 and part after it: 6 gives 19 here but 6 in
    // the table below, and 7 gives 16 here but 17 there. Selectors 8 to 15 share the filler result
    // 20.
    const std::uint32_t subA[16] = {0, 1, 2, 3, 4, 5, 19, 16, 20, 20, 20, 20, 20, 20, 20, 20};
    const std::uint32_t subB[16] = {0, 1, 2, 3, 4, 5, 6, 17, 20, 20, 20, 20, 20, 20, 20, 20};
    // Number 6 is left out of the multiplier, so from selector 6 on the results run one ahead: 6
    // gives 7, 14 gives 15, and then 15 jumps to 18.
    const std::uint32_t mul[32] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 18,
                                   20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    const std::uint32_t add[8] = {0, 1, 2, 3, 4, 5, 19, 20};
    const std::uint32_t alphaAddSub[8] = {0, 1, 2, 3, 4, 5, 8, 9};
    // Alpha multiply differs from alpha add and subtract in two places only: selector 0 gives 6,
    // named A_LOD_FRACTION below, and selector 6 gives 7 instead of 8.
    const std::uint32_t alphaMul[8] = {6, 1, 2, 3, 4, 5, 7, 9};
    for (std::uint32_t s = 0; s < 32; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(decodeColorMul(s), mul[s]);
        // The guards keep s inside the shorter tables, which have 16 and 8 entries.
        if (s < 16) {
            EXPECT_EQ(decodeColorSubA(s), subA[s]);
            EXPECT_EQ(decodeColorSubB(s), subB[s]);
        }
        if (s < 8) {
            EXPECT_EQ(decodeColorAdd(s), add[s]);
            EXPECT_EQ(decodeAlphaAddSub(s), alphaAddSub[s]);
            EXPECT_EQ(decodeAlphaMul(s), alphaMul[s]);
        }
    }
    EXPECT_STREQ(colorInputName(18), "C_K5");
    // The colour tables go up to 20 and the alpha tables up to 9, so 21 and 10 are the first
    // numbers past them and test the fallback name.
    EXPECT_STREQ(colorInputName(21), "C_UNKNOWN");
    EXPECT_STREQ(alphaInputName(6), "A_LOD_FRACTION");
    EXPECT_STREQ(alphaInputName(10), "A_UNKNOWN");
    EXPECT_EQ(decodeCombinerInput({0, 0}, 4, 0), 20u);
}

constexpr std::uint64_t otherMode(std::uint32_t high, std::uint32_t low) {
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
// The cycle type is the two-bit field at bits 20 and 21 of the high word, so the four modes are 0
// to 3 shifted by 20.
constexpr std::uint32_t kOneCycle = 0, kTwoCycle = 1u << 20, kCopy = 2u << 20, kFill = 3u << 20;
// Cycle 1 colour subtracts from TEXEL1; every other selector is zero.
constexpr CombineWords kTexel1InCycle1{0xFFFE5F, 0xFFFFFFFF};

TEST(CombinerDecoding, WhichTilesTheCombinerReads) {
    const CombineWords decal{0xFFFFFF, 0xFFFCF279};  // cycle 1 reads TEXEL0
    struct Case {
        const char* name;
        CombineWords combine;
        std::uint32_t high;
        std::uint32_t tile;
        // The quick check does not tell the two texels apart in one-cycle mode: a use of either
        // one is reported as tile 0. The full check names the tile that is really read.
        bool fullCheck;
        bool expected;
    };
    // The one-cycle TEXEL1 words are asked about with different tiles and checks, so the rows
    // differ in the question and not in the combiner. The last row rests on the hardware rule that
    // in the second of two cycles the texel names are swapped.
    const Case cases[] = {
        {"copy mode reads tile 0", {}, kCopy, 0, false, true},
        {"copy mode never reads tile 1", decal, kCopy, 1, false, false},
        {"fill mode reads nothing", decal, kFill, 0, true, false},
        {"one cycle: TEXEL0 means tile 0", decal, kOneCycle, 0, false, true},
        {"one cycle, quick check: TEXEL1 still counts as tile 0", kTexel1InCycle1, kOneCycle, 0, false, true},
        {"one cycle, quick check: tile 1 is never read", kTexel1InCycle1, kOneCycle, 1, false, false},
        {"one cycle, full check: TEXEL1 is tile 1", kTexel1InCycle1, kOneCycle, 1, true, true},
        {"two cycles: the second cycle's TEXEL1 names tile 0", kTexel1InCycle1, kTwoCycle, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combinerUsesTile(c.combine, otherMode(c.high, 0), c.tile, c.fullCheck), c.expected);
    }
}

// The selectors of the two cycles are interleaved: cycle 0 sits two bits above cycle 1 in each
// group of four. Arguments have to be 0 to 3, because nothing masks them and a larger one would
// spill into its neighbour. For example, (0, 3, 2, 1) for cycle 0 and zeros for cycle 1 give
// 0x0C840000.
constexpr std::uint32_t blender(std::uint32_t p0, std::uint32_t a0, std::uint32_t m0, std::uint32_t b0,
                                std::uint32_t p1, std::uint32_t a1, std::uint32_t m1, std::uint32_t b1) {
    return (p0 << 30) | (a0 << 26) | (m0 << 22) | (b0 << 18) | (p1 << 28) | (a1 << 24) | (m1 << 20) | (b1 << 16);
}
// This is bit 14, below the selector fields in bits 16 to 31, so it can be combined with blender()
// by OR.
constexpr std::uint32_t kForceBlend = 0x4000;

TEST(CombinerDecoding, BlenderAnalysis) {
    struct Case {
        const char* name;
        std::uint32_t high, low;
        // Whether fastPath has to be non-zero; in these rows that goes together with mode 0.
        bool fast;
        std::uint32_t mode;
    };
    // In the blender's encoding P or M = 1 selects the memory colour and A = 3 selects a zero
    // factor. That is why the rows turn on M = 1 for a blend with memory and on A = 3 for a cycle
    // that contributes nothing from P.
    const Case cases[] = {
        {"one cycle without force blend analyses nothing", kOneCycle, blender(1, 0, 0, 2, 1, 0, 0, 2), true, 0},
        {"two cycles, memory blend in both: mode 1", kTwoCycle, kForceBlend | blender(0, 0, 1, 0, 0, 0, 1, 0), false,
         1},
        {"the same with P0 = 2: mode 2", kTwoCycle, kForceBlend | blender(2, 0, 1, 0, 0, 0, 1, 0), false, 2},
        {"the same with P0 = 1: cycle 0 is trivial, mode 0", kTwoCycle, kForceBlend | blender(1, 0, 1, 0, 0, 0, 1, 0),
         true, 0},
        {"A = 3 is trivial even when it reads memory", kOneCycle, kForceBlend | blender(1, 3, 1, 2, 0, 0, 0, 0), true,
         0},
        {"copy mode analyses nothing", kCopy, kForceBlend | blender(1, 0, 0, 2, 1, 0, 0, 2), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlenderAnalysis analysis = decodeBlenderCycles(otherMode(c.high, c.low));
        EXPECT_EQ(analysis.fastPath != 0, c.fast);
        EXPECT_EQ(analysis.mode, c.mode);
    }
    // A cycle judged trivial still reports its memory read. P and M are both 1 here, so
    // readsMemory must be set even though the same words gave the fast path in the table.
    EXPECT_TRUE(
        decodeBlenderCycles(otherMode(kOneCycle, kForceBlend | blender(1, 3, 1, 2, 0, 0, 0, 0))).cycles[0].readsMemory);
}

TEST(RenderFlags, TwoDAndThreeDDrawsTakeTheirFixedAndMicrocodeValues) {
    RenderSettings settings;
    settings.upscale2D = 1;
    settings.usesHDR = true;
    EnhancementConfiguration enhancement;
    // The inputs hold pointers to the settings, so the change to settings further down takes
    // effect without building them again. The 2 is the number expected in the top two flag bits.
    const RenderFlagInputs inputs{&settings, &enhancement, 2};
    DrawData data;
    DrawCall draw;
    // The draw carries both the geometry mode and the masks that say where the cull and smooth
    // bits lie, so the flags can be worked out without knowing the microcode.
    draw.geometryMode = 0x600 | 0x200000;
    draw.cullBothBits = 0x600;
    draw.shadingSmoothBits = 0x200000;
    draw.noN = 0;
    draw.rectDsdx = 1024;
    // As a signed 16-bit value 0xFC00 is -1024. Steps have ten fraction bits, so this is one texel
    // per pixel, mirrored, and the rectangle still counts as unscaled.
    draw.rectDtdy = static_cast<std::int16_t>(0xFC00);
    const std::uint32_t threeD = renderFlags(draw, kProjectionPerspective, data, {}, inputs);
    EXPECT_EQ(threeD & 0xF, 0b1100u) << "cull and smooth from the microcode, near clipping on";
    EXPECT_EQ((threeD >> 27) & 1, 1u) << "3D draws are upscaled";
    EXPECT_EQ((threeD >> 29) & 1, 1u);
    EXPECT_EQ(threeD >> 30, 2u);
    const std::uint32_t rectangle = renderFlags(draw, kProjectionRectangle, data, {}, inputs);
    // The same draw gave 1100 under a perspective projection. Only bit 3 is shared, so the
    // rectangle's values cannot come from the draw's geometry mode.
    EXPECT_EQ(rectangle & 0xF, 0b1011u);
    EXPECT_EQ((rectangle >> 27) & 1, 0u) << "an unscaled rectangle stays native with ScaledOnly";
    // Two texels per pixel on one axis is enough to make the rectangle scaled; the other step is
    // still -1024.
    draw.rectDsdx = 2048;
    EXPECT_EQ((renderFlags(draw, kProjectionRectangle, data, {}, inputs) >> 27) & 1, 1u);
    settings.threePointFiltering = false;
    EXPECT_EQ((renderFlags(draw, kProjectionTriangle, data, {}, inputs) >> 4) & 1, 1u);
}

TEST(SubpixelRect, EdgesMergeAndIntersection) {
    // Coordinates are quarter pixels and the argument asks for rounding up: 5 is 1.25 pixels and
    // gives 2, while 4 is exactly 1 and stays 1.
    EXPECT_EQ(SubpixelRect(5, 0, 0, 0).left(true), 2);
    EXPECT_EQ(SubpixelRect(4, 0, 0, 0).left(true), 1);
    EXPECT_EQ(SubpixelRect(0, 0, 7, 0).right(false), 1);
    // Rounding down must go towards minus infinity. A plain division by 4 would truncate -1 to 0.
    EXPECT_EQ(SubpixelRect(-1, 0, 0, 0).left(false), -1);
    // A default rect is null, not a point at the origin, so the first merge takes over the other
    // rect's edges as they are.
    SubpixelRect merged;
    merged.merge(SubpixelRect(0, 0, 4, 4));
    EXPECT_EQ(merged, SubpixelRect(0, 0, 4, 4));
    SubpixelRect empty;
    empty.merge(SubpixelRect());
    EXPECT_TRUE(empty.isNull());
    // The larger upper-left corner and the smaller lower-right corner are kept without clamping:
    // max(0, 8) = 8 and min(4, 12) = 4. Disjoint rects therefore come out inverted, which is what
    // null means here.
    const SubpixelRect apart = SubpixelRect(0, 0, 4, 4).intersection(SubpixelRect(8, 8, 12, 12));
    EXPECT_EQ(apart, SubpixelRect(8, 8, 4, 4));
    EXPECT_TRUE(apart.isNull());
    // Zero width makes a rect empty, but its edges are not inverted, so it is not null.
    EXPECT_TRUE(SubpixelRect(4, 4, 4, 8).isEmpty());
    EXPECT_FALSE(SubpixelRect(4, 4, 4, 8).isNull());
    // The default top edge is INT32_MAX. Rounding up by adding 3 before dividing would overflow on
    // it.
    EXPECT_EQ(SubpixelRect().top(true), INT32_MAX / 4 + 1) << "the empty rect rounds without overflow";
}

TEST(MatrixHelpers, FixedPointHalves) {
    test_support::GuestMachine machine;
    runtime::write_u16(machine.rdram(), runtime::kGuestMemoryBase + 0x1000, 0xFFFF);
    // A fixed-point matrix stores its sixteen integer halves first and the fraction halves 32
    // bytes later. Integer -1 and fraction 0x8000 / 65536 make -1 + 0.5 = -0.5.
    runtime::write_u16(machine.rdram(), runtime::kGuestMemoryBase + 0x1000 + 32, 0x8000);
    EXPECT_FLOAT_EQ(decodeFixedMatrix(machine.rdram(), 0x1000).m[0][0], -0.5f);
    Matrix m;
    m.m[1][2] = 2.75f;
    // Only the fraction is replaced: 2 stays and 0x4000 / 65536 adds 0.25.
    setMatrixFractionHalf(m, 1, 2, 0x4000);
    EXPECT_FLOAT_EQ(m.m[1][2], 2.25f);
    m.m[1][2] = 2.75f;
    // Only the integer part is replaced, and the fraction is always counted upwards from it: -3 +
    // 0.75 = -2.25, not -3.75.
    setMatrixIntegerHalf(m, 1, 2, static_cast<std::uint16_t>(-3));
    EXPECT_FLOAT_EQ(m.m[1][2], -2.25f);
}

TEST(DrawCallRecords, AppendRulesAndSummaries) {
    FramebufferPair pair;
    pair.reset();
    for (int i = 0; i < 4; ++i) pair.addProjection(i, kProjectionRectangle);
    // Lowering the count while the vector keeps four entries imitates a pair being used again. The
    // stale count of 7 in slot 2 shows whether the next append clears the old record.
    pair.projectionCount = 2;
    pair.projections[2].drawCallCount = 7;
    EXPECT_EQ(pair.addProjection(9, kProjectionPerspective), 2u);
    EXPECT_EQ(pair.projections.size(), 4u) << "kept storage is reused";
    EXPECT_EQ(pair.projections[2].drawCallCount, 0u) << "and reset";

    FramebufferPair fills;
    fills.reset();
    fills.addProjection(0, kProjectionRectangle);
    DrawCall fill;
    fill.otherModeH = 3u << 20;
    fills.addDrawCall(fill);
    EXPECT_EQ(fills.fillRectOnly, 1);
    EXPECT_TRUE(fills.isNotSingleMemoryRect()) << "a fill rectangle does not blend memory";
    DrawCall memory;
    // B = 1 selects the memory alpha, so this draw reads memory although neither P nor M is the
    // memory colour.
    memory.otherModeL = kForceBlend | blender(0, 3, 2, 1, 0, 0, 0, 0);
    FramebufferPair single;
    single.reset();
    single.addProjection(0, kProjectionRectangle);
    single.addDrawCall(memory);
    EXPECT_FALSE(single.isNotSingleMemoryRect());
    // This has to follow the checks above, because it adds a draw that is not a fill to the same
    // pair and so ends its fill-only state.
    fills.addProjection(0, kProjectionPerspective);
    fills.addDrawCall(DrawCall{});
    EXPECT_EQ(fills.fillRectOnly, 0);

    DrawCall steps;
    // The test for an unscaled rectangle looks at the size of the steps and ignores the sign, so
    // -1024 and 1024 both pass.
    steps.rectDsdx = static_cast<std::int16_t>(0xFC00);
    steps.rectDtdy = 1024;
    EXPECT_TRUE(steps.isUnscaledRect());
    steps.rectDsdx = 2048;
    EXPECT_FALSE(steps.isUnscaledRect());
    EXPECT_EQ(DrawAttributeChanges::name(3), "Unknown");
    EXPECT_EQ(DrawAttributeChanges::name(18), "Lights");
    EXPECT_STREQ(flushReasonText(9), "No valid reason provided.");
    EXPECT_EQ(formatString("Load Operation #%u", 7u), "Load Operation #7");

    const SceneLight light = LightSummary{}.sceneLight(2.0f, 100.0f);
    EXPECT_FLOAT_EQ(light.direction[0], 0.5f);
    EXPECT_FLOAT_EQ(light.diffuseColor[0], 1.6f);
    EXPECT_FLOAT_EQ(light.pointRadius, 1.0f);
}

}  // namespace
