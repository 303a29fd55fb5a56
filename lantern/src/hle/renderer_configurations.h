#pragma once
// The renderer's two configuration records that the interpreter and render state read: the
// enhancements of the inspector's "Game editor" and the emulator switches. Neither persists.
#include <cstdint>

namespace Lantern {

namespace PresentationMode {
enum : std::uint32_t { Console = 0, SkipBuffering = 1, PresentEarly = 2 };
}

struct EnhancementConfiguration {
    std::uint8_t reinterpretationFixULS = 1;                           // "Framebuffer"
    std::uint32_t presentationMode = PresentationMode::SkipBuffering;  // "Presentation"
    std::uint8_t removeBlackBorders = 1;                               // "Presentation"
    std::uint8_t fixRectLR = 1;                                        // "Rect": "Fix LR with Scissor"
    std::uint8_t forceBranch = 0;                                      // "F3DEX"
    std::uint8_t fixBilerpMismatch = 1;                                // "S2DEX"
    std::uint8_t framebufferFastPath = 1;                              // "S2DEX"
    std::uint8_t scaleLOD = 0;                                         // "Textures"
    bool operator==(const EnhancementConfiguration&) const = default;
};

struct EmulatorConfiguration {
    std::uint8_t postBlendNoise = 1;          // "Dither"
    std::uint8_t postBlendNoiseNegative = 0;  // "Dither"
    std::uint8_t renderToRAM = 1;             // "Framebuffer": "Render to RAM"
    std::uint8_t copyWithGPU = 1;             // "Framebuffer": "Copy with GPU"
    bool operator==(const EmulatorConfiguration&) const = default;
};

}  // namespace Lantern
