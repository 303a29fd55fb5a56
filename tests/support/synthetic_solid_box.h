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
struct SolidBox {
    std::array<double, 3> low{};
    std::array<double, 3> high{};
    std::array<std::uint8_t, 3> colour{};
};

// The modes a solid-coloured model's list sets for itself, whatever a list before it left: one
// cycle, the shade's colour alone, an opaque surface with no depth test, no culling, fog,
// lighting or texture.
std::vector<std::uint32_t> solid_shade_modes();

// The list's commands and its corners, for placing at offset `at` of a resource.
std::vector<std::uint8_t> solid_box_list(const SolidBox& box, std::uint32_t at);

}  // namespace test_support
