// The debugger's texts, one table per field as data. The combiner formula takes each selector
// from where the console keeps it in the set-combine command and names the input it decodes to,
// with the raw selector beside it, so that an unusual selector is seen as such.
#include "lantern/src/inspector/debugger_text.h"

#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/inspector/debugger_widgets.h"

namespace Lantern {

namespace {

// N is deduced from the array passed in, so a table and its bound cannot drift apart. The
// remainder keeps the index inside the table for any value: with four names, 5 gives index 1.
template <std::size_t N>
const char* pick(const char* const (&names)[N], std::uint32_t value) {
    return names[value % N];
}

// Keeps the raw number in the text, so a value without a name can still be told from another one.
std::string unknownValue(std::uint8_t value) { return formatString("Unknown (%d)", int(value)); }

// Shifts the field down to bit 0, then masks it to `count` bits: for word 0x00300000, low 20 and
// count 2 the result is 3. `count` must stay below 32, because shifting a 32-bit one by 32 is
// undefined.
std::uint32_t bits(std::uint32_t word, int low, int count) { return (word >> low) & ((1u << count) - 1); }

// Takes each input's name and raw selector in pairs, in the order A, B, C, D. Both combiner
// formulas go through here, so colour and alpha read the same way.
std::string formula(const std::string& a, std::uint32_t ra, const std::string& b, std::uint32_t rb,
                    const std::string& c, std::uint32_t rc, const std::string& d, std::uint32_t rd) {
    return formatString("(%s(%u) - %s(%u)) * %s(%u) + %s(%u)", a.c_str(), ra, b.c_str(), rb, c.c_str(), rc, d.c_str(),
                        rd);
}

}  // namespace

// Returns a string rather than a pointer because the default case builds its text at run time: 5
// gives "Unknown (5)".
std::string imageFormatName(std::uint8_t value) {
    switch (value) {
        case 0:
            return "G_IM_FMT_RGBA";
        case 2:
            return "G_IM_FMT_CI";
        case 3:
            return "G_IM_FMT_IA";
        case 4:
            return "G_IM_FMT_I";
        default:
            return unknownValue(value);
    }
}

std::string imageSizeName(std::uint8_t value) {
    static const char* const names[] = {"G_IM_SIZ_4b", "G_IM_SIZ_8b", "G_IM_SIZ_16b", "G_IM_SIZ_32b"};
    // The range test comes before the lookup, so an odd size is reported with its number instead
    // of being wrapped onto a valid name as pick would do.
    return value < 4 ? names[value] : unknownValue(value);
}

std::string addressingName(std::uint8_t value) {
    // The index is a pair of flags, mirror in bit 0 and clamp in bit 1, so 3 names both.
    static const char* const names[] = {"G_TX_WRAP", "G_TX_MIRROR", "G_TX_CLAMP", "G_TX_MIRROR | G_TX_CLAMP"};
    return value < 4 ? names[value] : unknownValue(value);
}

const char* projectionKindName(std::uint32_t kind) {
    static const char* const names[] = {"Unknown", "Perspective", "Orthographic", "Rectangle", "Triangle"};
    // A kind past the table gets the same fixed text as kind 0. The number is not shown, since the
    // function returns a pointer to a constant string.
    return kind < 5 ? names[kind] : "Unknown";
}

const char* viStatusTypeName(std::uint32_t status) {
    static const char* const names[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    // The type sits in the lowest two bits, so the rest of the status word has no effect: 0x0302
    // gives index 2, "16_BIT".
    return pick(names, bits(status, 0, 2));
}

const char* viAntialiasingName(std::uint32_t status) {
    static const char* const names[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY", "Unknown"};
    // Bits 8 and 9 hold the mode: 0x0302 gives index 3, "Unknown".
    return pick(names, bits(status, 8, 2));
}

const char* alphaCompareLine(std::uint32_t otherModeL) {
    static const char* const names[] = {"Alpha compare: G_AC_NONE", "Alpha compare: G_AC_THRESHOLD",
                                        "Alpha compare: UNKNOWN", "Alpha compare: G_AC_DITHER"};
    // Bits 0 and 1 choose the line, and the two-bit mask means all four entries can be reached,
    // including the unnamed one.
    return pick(names, bits(otherModeL, 0, 2));
}

const char* coverageDestinationLine(std::uint32_t otherModeL) {
    static const char* const names[] = {"Coverage destination: CVG_DST_CLAMP", "Coverage destination: CVG_DST_WRAP",
                                        "Coverage destination: CVG_DST_FULL", "Coverage destination: CVG_DST_SAVE"};
    // Bits 8 and 9 choose the line: 0x200 gives index 2, CVG_DST_FULL.
    return pick(names, bits(otherModeL, 8, 2));
}

const char* zSourceLine(std::uint32_t otherModeL) {
    // A single flag, bit 2, directly above the two alpha compare bits.
    return (otherModeL & 4) != 0 ? "Z source: G_ZS_PRIM" : "Z source: G_ZS_PIXEL";
}

const char* zModeLine(std::uint32_t otherModeL) {
    static const char* const names[] = {"Z mode: ZMODE_OPA", "Z mode: ZMODE_INTER", "Z mode: ZMODE_XLU",
                                        "Z mode: ZMODE_DEC"};
    // Bits 10 and 11 choose the line, directly above the coverage destination: 0xC00 gives index
    // 3, ZMODE_DEC.
    return pick(names, bits(otherModeL, 10, 2));
}

const char* cycleTypeName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    // Bits 20 and 21 of the high word: 0x00100000 gives index 1, G_CYC_2CYCLE.
    return pick(names, bits(otherModeH, 20, 2));
}

const char* textureFilterName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    // Bits 12 and 13. Index 1 has no name of its own but must keep its place in the table, or 2
    // and 3 would be read as the wrong filters.
    return pick(names, bits(otherModeH, 12, 2));
}

const char* textureDetailName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    // Bits 17 and 18, sharpen being the lower flag and detail the upper, so 0x60000 names both.
    return pick(names, bits(otherModeH, 17, 2));
}

const char* textureLUTName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    // Bits 14 and 15: 0x8000 gives index 2, G_TT_RGBA16.
    return pick(names, bits(otherModeH, 14, 2));
}

const char* alphaDitherName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    // Bits 4 and 5: 0x30 gives index 3, G_AD_DISABLE.
    return pick(names, bits(otherModeH, 4, 2));
}

const char* rgbDitherName(std::uint32_t otherModeH) {
    static const char* const names[] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    // Bits 6 and 7, next to the alpha dither field: 0xC0 gives index 3, G_CD_DISABLE.
    return pick(names, bits(otherModeH, 6, 2));
}

const char* combinerKeyName(std::uint32_t otherModeH) { return (otherModeH & (1u << 8)) ? "G_CK_KEY" : "G_CK_NONE"; }
const char* textureLODName(std::uint32_t otherModeH) { return (otherModeH & (1u << 16)) ? "G_TL_LOD" : "G_TL_TILE"; }
const char* texturePerspectiveName(std::uint32_t otherModeH) {
    return (otherModeH & (1u << 19)) ? "G_TP_PERSP" : "G_TP_NONE";
}

// The three blender tables take a selector already cut out of its word. They are not
// interchangeable: selector 0 is CC_ALPHA for A but ONE_MINUS_A for B.
const char* blenderColorName(std::uint32_t selector) {
    static const char* const names[] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
    return pick(names, selector);
}

const char* blenderAlphaName(std::uint32_t selector) {
    static const char* const names[] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
    return pick(names, selector);
}

const char* blenderFactorName(std::uint32_t selector) {
    static const char* const names[] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};
    return pick(names, selector);
}

// Cycle 0 reads the first set of fields and any other value the second. With `first` 0x00127E24,
// both cycles give A selector 1 and C selector 4, though from different bits. C is five bits wide,
// A and B four, D three. Each slot has its own decoder, so a selector number means nothing without
// its slot.
std::string colorCombinerFormula(std::uint32_t first, std::uint32_t second, std::uint32_t cycle) {
    const std::uint32_t a = cycle == 0 ? bits(first, 20, 4) : bits(first, 5, 4);
    const std::uint32_t b = cycle == 0 ? bits(second, 28, 4) : bits(second, 24, 4);
    const std::uint32_t c = cycle == 0 ? bits(first, 15, 5) : bits(first, 0, 5);
    const std::uint32_t d = cycle == 0 ? bits(second, 15, 3) : bits(second, 6, 3);
    return formula(colorInputName(decodeColorSubA(a)), a, colorInputName(decodeColorSubB(b)), b,
                   colorInputName(decodeColorMul(c)), c, colorInputName(decodeColorAdd(d)), d);
}

// All four selectors are three bits wide. Cycle 0 splits them over both words, while the other
// cycle takes them all from `second`: there, 0x00200000 gives A selector 1. C goes through the
// multiplier's decoder, and A, B and D share the other one.
std::string alphaCombinerFormula(std::uint32_t first, std::uint32_t second, std::uint32_t cycle) {
    const std::uint32_t a = cycle == 0 ? bits(first, 12, 3) : bits(second, 21, 3);
    const std::uint32_t b = cycle == 0 ? bits(second, 12, 3) : bits(second, 3, 3);
    const std::uint32_t c = cycle == 0 ? bits(first, 9, 3) : bits(second, 18, 3);
    const std::uint32_t d = cycle == 0 ? bits(second, 9, 3) : bits(second, 0, 3);
    return formula(alphaInputName(decodeAlphaAddSub(a)), a, alphaInputName(decodeAlphaAddSub(b)), b,
                   alphaInputName(decodeAlphaMul(c)), c, alphaInputName(decodeAlphaAddSub(d)), d);
}

std::string framebufferPairLabel(std::uint32_t pairIndex) { return "Framebuffers #" + std::to_string(pairIndex); }

std::string projectionName(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex) {
    std::uint32_t kind = 0;
    // The pair index must be tested first, since the second test already indexes with it. If
    // either is out of range the kind stays 0, so index 7 is labelled "Unknown #7".
    if (pairIndex < workload.framebufferPairs.size() &&
        projectionIndex < workload.framebufferPairs[pairIndex].projections.size()) {
        kind = workload.framebufferPairs[pairIndex].projections[projectionIndex].type;
    }
    return std::string(projectionKindName(kind)) + " #" + std::to_string(projectionIndex);
}

void labelled(DebuggerWidgets& widgets, const std::string& label, const std::string& name) {
    widgets.text(label);
    // Has to stand between the two texts, because it places the next item beside the one before
    // it.
    widgets.sameLine();
    widgets.text(name);
}

void formatImageFormat(DebuggerWidgets& widgets, const std::string& label, std::uint8_t value) {
    labelled(widgets, label, imageFormatName(value));
}

void formatImageSize(DebuggerWidgets& widgets, const std::string& label, std::uint8_t value) {
    labelled(widgets, label, imageSizeName(value));
}

void formatMatrixFlags(DebuggerWidgets& widgets, const std::string& label, const MatrixGroup& group) {
    widgets.text(label);
    // Indentation lasts until it is undone, so it needs the matching unindent below, or everything
    // drawn later would shift right.
    widgets.indent();
    widgets.text(formatString(
        "0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u EDIT %u)",
        group.id, group.pos, group.rot, group.sca, group.skew, group.persp, group.vert, group.tc, group.tile,
        group.lookat, group.order, group.aspect, group.edit));
    widgets.unindent();
}

void printMatrix(DebuggerWidgets& widgets, const std::string& label, const Matrix4& matrix) {
    widgets.text(label);
    widgets.indent();
    // Writes one line of four values for each row, in the order the matrix stores them.
    for (const auto& row : matrix.m) {
        widgets.text(formatString("%f %f %f %f", double(row[0]), double(row[1]), double(row[2]), double(row[3])));
    }
    widgets.unindent();
}

}  // namespace Lantern
