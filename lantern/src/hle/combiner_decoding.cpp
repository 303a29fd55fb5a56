// Combiner and blender decoding. The selector tables are data: each decoder maps the raw
// selector of one combiner slot to a common input id. The tile question matters for how many
// texture tiles a draw records; the blender question decides whether a draw can blend on the
// GPU's fixed-function path or needs the colour image.
#include "lantern/src/hle/combiner_decoding.h"

#include <array>

namespace Lantern {

namespace {

// Each slot needs its own table because equal selectors name different inputs: 6 gives id 19 here,
// 6 in kColorSubB and 7 in kColorMul.
constexpr std::array<std::uint8_t, 16> kColorSubA = {0, 1, 2, 3, 4, 5, 19, 16, 20, 20, 20, 20, 20, 20, 20, 20};
constexpr std::array<std::uint8_t, 16> kColorSubB = {0, 1, 2, 3, 4, 5, 6, 17, 20, 20, 20, 20, 20, 20, 20, 20};
// The multiply selector is five bits wide but the table has 16 entries; selectors 16 to 31 become
// zero through the fallback in lookup.
constexpr std::array<std::uint8_t, 16> kColorMul = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18};
constexpr std::array<std::uint8_t, 8> kColorAdd = {0, 1, 2, 3, 4, 5, 19, 20};
constexpr std::array<std::uint8_t, 8> kAlphaAddSub = {0, 1, 2, 3, 4, 5, 8, 9};
// Selector 0 gives id 6 here but 0 in kAlphaAddSub, so the alpha multiply slot cannot share the
// other table.
constexpr std::array<std::uint8_t, 8> kAlphaMul = {6, 1, 2, 3, 4, 5, 7, 9};

// The position in this list is the input id, so the order has to stay in step with the table
// values above. Colour and alpha ids agree from 0 to 5 and part from 6 on.
constexpr const char* kColorNames[] = {"C_COMBINED",
                                       "C_TEXEL0",
                                       "C_TEXEL1",
                                       "C_PRIMITIVE",
                                       "C_SHADE",
                                       "C_ENVIRONMENT",
                                       "C_KEY_CENTER",
                                       "C_KEY_SCALE",
                                       "C_COMBINED_ALPHA",
                                       "C_TEXEL0_ALPHA",
                                       "C_TEXEL1_ALPHA",
                                       "C_PRIMITIVE_ALPHA",
                                       "C_SHADE_ALPHA",
                                       "C_ENV_ALPHA",
                                       "C_LOD_FRACTION",
                                       "C_PRIM_LOD_FRAC",
                                       "C_NOISE",
                                       "C_K4",
                                       "C_K5",
                                       "C_ONE",
                                       "C_ZERO"};
constexpr const char* kAlphaNames[] = {"A_COMBINED",    "A_TEXEL0",       "A_TEXEL1",        "A_PRIMITIVE", "A_SHADE",
                                       "A_ENVIRONMENT", "A_LOD_FRACTION", "A_PRIM_LOD_FRAC", "A_ONE",       "A_ZERO"};

template <std::size_t N>
std::uint32_t lookup(const std::array<std::uint8_t, N>& table, std::uint32_t selector, std::uint32_t other) {
    return selector < N ? table[selector] : other;
}

// Extracts count bits starting at bit first: bits(0x00300000, 20, 4) is 3. The count must stay
// below 32 for the shift to be defined.
std::uint32_t bits(std::uint32_t word, int first, int count) { return (word >> first) & ((1u << count) - 1); }

// Raw selectors of one cycle, in slot order subtract A, subtract B, multiply, add.
struct CycleSelectors {
    std::uint32_t color[4];
    std::uint32_t alpha[4];
};

CycleSelectors selectors(CombineWords c, std::uint32_t cycle) {
    // Any cycle other than 0 selects the second set. Each slot's field sits at its own place in
    // the two words, and the widths differ: four bits for the colour subtracts, five for multiply,
    // three for add and for all alpha slots.
    if (cycle == 0) {
        return {{bits(c.w0, 20, 4), bits(c.w1, 28, 4), bits(c.w0, 15, 5), bits(c.w1, 15, 3)},
                {bits(c.w0, 12, 3), bits(c.w1, 12, 3), bits(c.w0, 9, 3), bits(c.w1, 9, 3)}};
    }
    return {{bits(c.w0, 5, 4), bits(c.w1, 24, 4), bits(c.w0, 0, 5), bits(c.w1, 6, 3)},
            {bits(c.w1, 21, 3), bits(c.w1, 3, 3), bits(c.w1, 18, 3), bits(c.w1, 0, 3)}};
}

std::uint32_t decodeColorSlot(std::uint32_t slot, std::uint32_t selector) {
    switch (slot) {
        case 0:
            return decodeColorSubA(selector);
        case 1:
            return decodeColorSubB(selector);
        case 2:
            return decodeColorMul(selector);
        case 3:
            return decodeColorAdd(selector);
        default:
            return kColorZero;
    }
}

std::uint32_t decodeAlphaSlot(std::uint32_t slot, std::uint32_t selector) {
    // Alpha slots 0, 1 and 3 share one table; only multiply differs.
    return slot == 2 ? decodeAlphaMul(selector) : decodeAlphaAddSub(selector);
}

// Whether one cycle names any of the colour targets or the alpha target.
bool cycleReads(const CycleSelectors& cycle, std::uint32_t colorA, std::uint32_t colorB, std::uint32_t alpha) {
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const std::uint32_t c = decodeColorSlot(slot, cycle.color[slot]);
        if (c == colorA || c == colorB) return true;
        // Alpha ids are compared only with the alpha target, because the numbers overlap: 9 is
        // texel 0's alpha among the colour ids but zero among the alpha ids. An input counts as
        // read even if the equation would cancel it.
        if (decodeAlphaSlot(slot, cycle.alpha[slot]) == alpha) return true;
    }
    return false;
}

}  // namespace

std::uint32_t decodeColorSubA(std::uint32_t selector) { return lookup(kColorSubA, selector, kColorZero); }
std::uint32_t decodeColorSubB(std::uint32_t selector) { return lookup(kColorSubB, selector, kColorZero); }
std::uint32_t decodeColorMul(std::uint32_t selector) { return lookup(kColorMul, selector, kColorZero); }
std::uint32_t decodeColorAdd(std::uint32_t selector) { return lookup(kColorAdd, selector, kColorZero); }
std::uint32_t decodeAlphaAddSub(std::uint32_t selector) { return lookup(kAlphaAddSub, selector, kAlphaZero); }
std::uint32_t decodeAlphaMul(std::uint32_t selector) { return lookup(kAlphaMul, selector, kAlphaZero); }

std::uint32_t decodeCombinerInput(CombineWords combine, std::uint32_t slot, std::uint32_t cycle) {
    // Slots above 3 would read past the four selectors, so they decode to zero.
    if (slot > 3) return kColorZero;
    return decodeColorSlot(slot, selectors(combine, cycle).color[slot]);
}

// Ids outside the list get a fallback name instead of an out-of-range read.
const char* colorInputName(std::uint32_t id) { return id < std::size(kColorNames) ? kColorNames[id] : "C_UNKNOWN"; }
const char* alphaInputName(std::uint32_t id) { return id < std::size(kAlphaNames) ? kAlphaNames[id] : "A_UNKNOWN"; }

// Tells whether a draw needs the given tile, which must be 0 or 1 for the id arithmetic below to
// hold.
bool combinerUsesTile(CombineWords combine, std::uint64_t otherMode, std::uint32_t tile, bool fullCheck) {
    const std::uint32_t cycles = cycleType(static_cast<std::uint32_t>(otherMode >> 32));
    if (cycles == 2) return tile == 0;
    if (fullCheck || cycles != 0) {
        if (cycles == 3) return false;
        // One-cycle mode runs the cycle-1 selectors; in two-cycle mode the second cycle's
        // texel inputs name the other tile.
        if (cycles == 0) return cycleReads(selectors(combine, 1), 1 + tile, 9 + tile, 1 + tile);
        // For tile 0 the first cycle is searched for colour ids 1 and 9 and the second for 2 and
        // 10; for tile 1 the pairs change places.
        return cycleReads(selectors(combine, 0), 1 + tile, 9 + tile, 1 + tile) ||
               cycleReads(selectors(combine, 1), 2 - tile, 10 - tile, 2 - tile);
    }
    // Only one-cycle draws without fullCheck get here. Any texel input is then credited to tile 0,
    // so a draw naming only texel 1 uses tile 0 here, while fullCheck would report tile 1.
    if (tile == 1) return false;
    const CycleSelectors cycle = selectors(combine, 1);
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const std::uint32_t c = decodeColorSlot(slot, cycle.color[slot]);
        if (c == kInputTexel0 || c == kInputTexel1 || c == kColorTexel0Alpha || c == kColorTexel1Alpha) return true;
        const std::uint32_t a = decodeAlphaSlot(slot, cycle.alpha[slot]);
        if (a == kInputTexel0 || a == kInputTexel1) return true;
    }
    return false;
}

BlenderAnalysis decodeBlenderCycles(std::uint64_t otherMode) {
    const std::uint32_t low = static_cast<std::uint32_t>(otherMode);
    const std::uint32_t cycles = cycleType(static_cast<std::uint32_t>(otherMode >> 32));
    const bool forceBlend = (low & 0x4000) != 0;
    // The number of blender cycles that matter: 0 or 1 in one-cycle mode and 1 or 2 in two-cycle
    // mode, the higher with force blend. Other cycle types analyse none and so end on the fast
    // path.
    std::uint32_t analysed = 0;
    if (cycles == 0) analysed = forceBlend ? 1 : 0;
    if (cycles == 1) analysed = forceBlend ? 2 : 1;

    struct Selectors {
        std::uint32_t p, a, m, b;
    };
    // The second cycle's fields each lie two bits below the first cycle's.
    const Selectors s[2] = {{bits(low, 30, 2), bits(low, 26, 2), bits(low, 22, 2), bits(low, 18, 2)},
                            {bits(low, 28, 2), bits(low, 24, 2), bits(low, 20, 2), bits(low, 16, 2)}};
    BlenderAnalysis result;
    for (std::uint32_t i = 0; i < analysed; ++i) {
        BlenderCycle& cycle = result.cycles[i];
        cycle.trivial = s[i].a == 3 || s[i].b == 3 || (s[i].p == s[i].m && s[i].b == 0);
        if (!cycle.trivial) cycle.nonTrivialB = s[i].b != 0;
        // This is set for trivial cycles too, so the tests below combine it with trivial or
        // nonTrivialB.
        cycle.readsMemory = s[i].p == 1 || s[i].m == 1;
    }
    const BlenderCycle& c0 = result.cycles[0];
    const BlenderCycle& c1 = result.cycles[1];
    bool fast = true;
    if (c0.nonTrivialB && c0.readsMemory) {
        fast = false;
    } else if (analysed == 2 && ((c0.readsMemory && !c0.trivial) || (c1.nonTrivialB && c1.readsMemory))) {
        fast = false;
    }
    result.fastPath = fast;
    if (!fast && analysed == 2) {
        // The exact pattern has to be tested first, since it also satisfies the looser test for
        // mode 2, which leaves both a selectors free and only bars p 1 in the first cycle. Slow
        // draws matching neither keep the default mode.
        if (s[0].p == 0 && s[0].a == 0 && s[0].m == 1 && s[0].b == 0 && s[1].p == 0 && s[1].a == 0 && s[1].m == 1 &&
            s[1].b == 0) {
            result.mode = 1;
        } else if (s[0].m == 1 && s[0].b == 0 && s[1].p == 0 && s[1].m == 1 && s[1].b == 0 && s[0].p != 1) {
            result.mode = 2;
        }
    }
    return result;
}

}  // namespace Lantern
