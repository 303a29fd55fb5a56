#pragma once
// A game frame the renderer's end-to-end tests draw: a red 80x80 square on a blue 320x240 16-bit
// image, moved sideways by the model matrix the display list loads, with the game's rate set to
// 30 Hz by the list itself. One step is 40 pixels; at step 0 the square spans columns [120, 200).
// The display list runs through an interpreter of the fabricated microcode, wired into the
// application as its own set-up wires the real one.
#include <cstdint>

namespace Lantern {
class Application;
}

namespace test_support::moving_square {

inline constexpr std::uint32_t kText = 0x100000;
inline constexpr std::uint32_t kData = 0x102000;
inline constexpr std::uint32_t kList = 0x200000;
inline constexpr std::uint32_t kColorImage = 0x400000;
inline constexpr std::uint32_t kWidth = 320;
inline constexpr std::uint32_t kHeight = 240;
inline constexpr std::int32_t kStepPixels = 40;
inline constexpr std::int32_t kSquareLeft = 120;
inline constexpr std::int32_t kSquareWidth = 80;
inline constexpr std::int32_t kSquareTop = 90;
inline constexpr std::int32_t kSquareHeight = 60;
// The optional second framebuffer pair: a grey image with a 16x16 textured rectangle at
// (kTexturedLeft, kTexturedTop), one texel a pixel, of a texture of one colour.
inline constexpr std::uint32_t kSecondImage = 0x440000;
inline constexpr std::uint32_t kTexture = 0x330000;
inline constexpr std::uint16_t kTextureColor = 0xFFC1;  // yellow in RGBA5551
inline constexpr std::uint16_t kSecondFill = 0x4211;    // dark grey
inline constexpr std::int32_t kTexturedLeft = 40;
inline constexpr std::int32_t kTexturedTop = 40;
inline constexpr std::int32_t kTexturedSize = 16;
// The optional perspective draw, after the square in the first image: a green square of side
// 2 * kQuadHalfSide in the x-y plane, centred at kQuadCentre in view space, seen through a
// perspective of 90 degrees vertically, a 4:3 aspect and planes at kQuadNear and kQuadFar (as a
// column-vector library builds it). The viewport maps x in [-1, 1] to columns [0, 320) and y in
// [1, -1] to rows [0, 240). Untouched, it spans columns [49, 79) and rows [33, 63).
inline constexpr double kQuadCentre[3] = {-3.2, 2.4, -4.0};
inline constexpr double kQuadHalfSide = 0.5;
inline constexpr double kQuadNear = 1.0;
inline constexpr double kQuadFar = 100.0;

// What the frame draws besides the background and the square.
struct SceneParts {
    // The frame goes on into a second image, with a textured draw.
    bool texturedSecondPair = false;
    bool perspectiveQuad = false;
};

// Writes the display list at kList with its vertices, matrices and viewport, and gives the
// application an interpreter of the fabricated microcode at kText / kData.
void install(Lantern::Application& application, std::uint8_t* rdram, SceneParts parts = {});
// Places the square `steps` steps from its start.
void moveSquare(std::uint8_t* rdram, std::int32_t steps);
// Places the square `pixels` to the right of its start (a fraction puts its edges inside pixels).
void shiftSquare(std::uint8_t* rdram, double pixels);

}  // namespace test_support::moving_square
