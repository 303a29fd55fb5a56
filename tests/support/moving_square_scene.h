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

// Writes the display list at kList with its vertices, matrices and viewport, and gives the
// application an interpreter of the fabricated microcode at kText / kData.
void install(Lantern::Application& application, std::uint8_t* rdram);
// Places the square `steps` steps from its start.
void moveSquare(std::uint8_t* rdram, std::int32_t steps);
// Places the square `pixels` to the right of its start (a fraction puts its edges inside pixels).
void shiftSquare(std::uint8_t* rdram, double pixels);

}  // namespace test_support::moving_square
