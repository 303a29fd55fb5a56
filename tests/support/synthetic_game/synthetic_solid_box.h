#pragma once
// A model's display list that draws one solid box: it sets its own modes (one cycle, the shade's
// colour alone, an opaque surface with no depth test, no culling, fog, lighting or texture) and
// draws the box's six faces as twelve triangles from its eight corners, which follow the list.
// Twelve triangles keep a frame cheap on the software GPU. Its vertex address is an offset in the
// resource the list is placed in, which linking makes absolute.
#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

// Corners in world units in the model's frame (a model's vertices are in sixteenths of a world
// unit), shaded in one colour (8-bit red, green, blue).
// A depth-tested box compares and updates the depth buffer: drawn among other depth-tested
// models (a vehicle's body, its wheels, the shadows laid after them), each of its faces shows
// only where nothing nearer does, whatever order they are drawn in.
struct SolidBox {
    std::array<double, 3> low{};
    std::array<double, 3> high{};
    std::array<std::uint8_t, 3> colour{};
    bool depth_tested = false;
};

// The modes a solid-coloured model's list sets for itself, whatever a list before it left: one
// cycle, the shade's colour alone, an opaque surface with no depth test, no culling, fog,
// lighting or texture.
std::vector<std::uint32_t> solid_shade_modes(bool depth_tested = false);

// The list's commands and its corners, for placing at offset `at` of a resource.
std::vector<std::uint8_t> solid_box_list(const SolidBox& box, std::uint32_t at);

// A depth-tested box whose six faces each show the whole of an 8 x 8 texture of 16-bit colours
// (5551), texel (s, t) at index 8 t + s: s runs along a face's first edge, t along its second. The
// list sets its own modes as the solid box's does, but takes the colour from the texel (point
// sampled, with perspective); it loads the texture, which follows the box's 24 vertices (four a
// face).
inline constexpr std::uint32_t kBoxTextureSide = 8;
struct TexturedBox {
    std::array<double, 3> low{};
    std::array<double, 3> high{};
    std::array<std::uint16_t, kBoxTextureSide * kBoxTextureSide> texels{};
};
std::vector<std::uint8_t> textured_box_list(const TexturedBox& box, std::uint32_t at);

}  // namespace test_support
