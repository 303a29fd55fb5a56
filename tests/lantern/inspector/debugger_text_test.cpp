// The debugger's texts: enumeration names, the combiner formulas and the tree's labels.
#include "lantern/src/inspector/debugger_text.h"

#include <gtest/gtest.h>

#include "tests/support/renderer/fabricated_workload.h"

namespace Lantern {
namespace {

// Checks the strings the inspector shows for raw renderer values against literal text. The first
// test hands register words, mode words and indices to the naming helpers, including values that
// have no name. The others label the projections of a small fabricated workload and pass combiner
// words straight to the two formula functions. The tests share no state, so each can run alone.
TEST(DebuggerText, EnumerationNames) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    // The names are made while the array is built. One word can carry several fields: in 0x3216
    // the low two bits are 2, shown as 16_BIT, and bits 8 and 9 are 2 as well, shown as
    // RESAMP_ONLY.
    const Case cases[] = {
        {imageFormatName(0), "G_IM_FMT_RGBA"},
        {imageFormatName(1), "Unknown (1)"},
        {imageFormatName(4), "G_IM_FMT_I"},
        {imageSizeName(3), "G_IM_SIZ_32b"},
        {imageSizeName(9), "Unknown (9)"},
        {addressingName(3), "G_TX_MIRROR | G_TX_CLAMP"},
        {viStatusTypeName(0x3216), "16_BIT"},
        {viAntialiasingName(0x3216), "RESAMP_ONLY"},
        {viAntialiasingName(0x300), "Unknown"},
        {alphaCompareLine(2), "Alpha compare: UNKNOWN"},
        {alphaCompareLine(3), "Alpha compare: G_AC_DITHER"},
        {coverageDestinationLine(0x300), "Coverage destination: CVG_DST_SAVE"},
        {zModeLine(0xC00), "Z mode: ZMODE_DEC"},
        {zSourceLine(4), "Z source: G_ZS_PRIM"},
        {cycleTypeName(1u << 20), "G_CYC_2CYCLE"},
        {textureFilterName(1u << 12), "Unknown"},
        {textureFilterName(3u << 12), "G_TF_AVERAGE"},
        {textureLUTName(3u << 14), "G_TT_IA16"},
        {textureDetailName(3u << 17), "G_TD_SHARPEN | G_TD_DETAIL"},
        {rgbDitherName(3u << 6), "G_CD_DISABLE"},
        {alphaDitherName(2u << 4), "G_AD_NOISE"},
        {combinerKeyName(1u << 8), "G_CK_KEY"},
        {textureLODName(0), "G_TL_TILE"},
        {texturePerspectiveName(1u << 19), "G_TP_PERSP"},
        {blenderColorName(1), "FRAMEBUFFER_COLOR"},
        {blenderAlphaName(3), "ZERO"},
        {blenderFactorName(0), "ONE_MINUS_A"},
        {flushReasonText(0), "No valid reason provided."},
        {flushReasonText(6), "No valid reason provided."},
        {flushReasonText(5), "All display lists were processed."},
        {framebufferPairLabel(12), "Framebuffers #12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

TEST(DebuggerText, ProjectionNamesAreTheKindAndTheIndex) {
    test_support::FabricatedWorkload frame;
    // Type 4 stands at index 3, so "Triangle #3" proves that the number is the position in the
    // pair and not the type; in the first three the two are equal.
    frame.pair(0x100).projection(0).projection(1).projection(2).projection(4);
    EXPECT_EQ(projectionName(frame.workload(), 0, 0), "Unknown #0");
    EXPECT_EQ(projectionName(frame.workload(), 0, 1), "Perspective #1");
    EXPECT_EQ(projectionName(frame.workload(), 0, 2), "Orthographic #2");
    EXPECT_EQ(projectionName(frame.workload(), 0, 3), "Triangle #3");
}

TEST(DebuggerText, CombinerFormulasNameEachSelectorWithItsRawValue) {
    // Alpha cycle 0: a = 1, b = 2, c = 4, d = 7.
    EXPECT_EQ(alphaCombinerFormula((1u << 12) | (4u << 9), (2u << 12) | (7u << 9), 0),
              "(A_TEXEL0(1) - A_TEXEL1(2)) * A_SHADE(4) + A_ZERO(7)");
    // Alpha multiply 0 and 6 name the LOD fractions.
    EXPECT_EQ(alphaCombinerFormula(0, 0, 0), "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)");
    // For cycle 1 the alpha multiply selector is read from the second word at bit 18, where cycle
    // 0 has it in the first word at bit 9.
    EXPECT_EQ(alphaCombinerFormula(0, 6u << 18, 1),
              "(A_COMBINED(0) - A_COMBINED(0)) * A_PRIM_LOD_FRAC(6) + A_COMBINED(0)");
    // The shade combiner: cycle 1 takes the shade, every other selector names zero.
    EXPECT_EQ(colorCombinerFormula(0x00FFFFFF, 0xFFFE793C, 1), "(C_ZERO(15) - C_ZERO(15)) * C_ZERO(31) + C_SHADE(4)");
    // The second word holds all four alpha selectors of cycle 1. Its low byte 0x3C gives b = 7
    // from bits 3 to 5 and d = 4 from bits 0 to 2.
    EXPECT_EQ(alphaCombinerFormula(0x00FFFFFF, 0xFFFE793C, 1), "(A_ZERO(7) - A_ZERO(7)) * A_ZERO(7) + A_SHADE(4)");
    // Colour cycle 0: a = 6 (one), b = 7 (K4), multiply 15 (K5), add 6 (one).
    EXPECT_EQ(colorCombinerFormula((6u << 20) | (15u << 15), (7u << 28) | (6u << 15), 0),
              "(C_ONE(6) - C_K4(7)) * C_K5(15) + C_ONE(6)");
    // Multiply 16 needs the fifth bit of its field. It shares the name C_ZERO with 31, so only the
    // raw value in brackets tells the two apart.
    EXPECT_EQ(colorCombinerFormula(16u << 15, 0, 0), "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(16) + C_COMBINED(0)");
}

}  // namespace
}  // namespace Lantern
