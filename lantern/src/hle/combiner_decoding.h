#pragma once
// Answers about the RDP's colour combiner and blender: which input a selector names, whether
// the combiner samples texture tile 0 or 1, and whether the blender can be drawn without
// reading the colour image back.
#include <cstdint>

namespace Lantern {

// Input ids of the combiner; colour and alpha share the first ten values with their own names.
enum CombinerInput : std::uint32_t {
    kInputCombined = 0,
    kInputTexel0 = 1,
    kInputTexel1 = 2,
    kInputPrimitive = 3,
    kInputShade = 4,
    kInputEnvironment = 5,
    kColorKeyCenter = 6,
    kColorKeyScale = 7,
    kColorCombinedAlpha = 8,
    kColorTexel0Alpha = 9,
    kColorTexel1Alpha = 10,
    kColorPrimitiveAlpha = 11,
    kColorShadeAlpha = 12,
    kColorEnvAlpha = 13,
    kColorLodFraction = 14,
    kColorPrimLodFraction = 15,
    kColorNoise = 16,
    kColorK4 = 17,
    kColorK5 = 18,
    kColorOne = 19,
    kColorZero = 20,
    kAlphaLodFraction = 6,
    kAlphaPrimLodFraction = 7,
    kAlphaOne = 8,
    kAlphaZero = 9,
};

// The two words of the set-combine command.
struct CombineWords {
    std::uint32_t w0 = 0;
    std::uint32_t w1 = 0;
};

std::uint32_t decodeColorSubA(std::uint32_t selector);
std::uint32_t decodeColorSubB(std::uint32_t selector);
std::uint32_t decodeColorMul(std::uint32_t selector);
std::uint32_t decodeColorAdd(std::uint32_t selector);
std::uint32_t decodeAlphaAddSub(std::uint32_t selector);
std::uint32_t decodeAlphaMul(std::uint32_t selector);

// Slot 0 subtract A, 1 subtract B, 2 multiply, 3 add; cycle 0 or 1. A slot above 3 gives zero.
std::uint32_t decodeCombinerInput(CombineWords combine, std::uint32_t slot, std::uint32_t cycle);
// The inspector's names: "C_TEXEL0", "A_ONE", ... and "C_UNKNOWN" / "A_UNKNOWN".
const char* colorInputName(std::uint32_t id);
const char* alphaInputName(std::uint32_t id);

// otherMode: high word in bits 32..63, low word in bits 0..31.
bool combinerUsesTile(CombineWords combine, std::uint64_t otherMode, std::uint32_t tile, bool fullCheck);

struct BlenderCycle {
    std::uint8_t trivial = 0;
    std::uint8_t nonTrivialB = 0;
    std::uint8_t readsMemory = 0;
};
struct BlenderAnalysis {
    BlenderCycle cycles[2];
    std::uint8_t fastPath = 0;
    std::uint32_t mode = 0;
};
BlenderAnalysis decodeBlenderCycles(std::uint64_t otherMode);

// Cycle type of the other-mode high word: 0 one-cycle, 1 two-cycle, 2 copy, 3 fill.
inline std::uint32_t cycleType(std::uint32_t otherModeHigh) { return (otherModeHigh >> 20) & 3; }

}  // namespace Lantern
