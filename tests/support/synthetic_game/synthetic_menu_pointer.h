#pragma once
// The front end's options page points at its cursor's row with a model of its own in the
// synthetic game (the other menu models draw nothing, so the main menu, the save selection and
// the game type screen keep their pictures): a cube about its origin in one colour that nothing
// else of the front end shows, so that a screenshot finds the pointer where the page's placement
// and the view's camera put it, whichever way it has spun.
#include "tests/support/synthetic_game/synthetic_solid_box.h"

namespace test_support {

inline constexpr const char* kOptionsPointerModel = "OPTIONS_POINTER";
// Half a side of the cube in world units, before the page scales the pointer down.
inline constexpr double kOptionsPointerHalfSide = 14.0;
inline constexpr SolidBox kOptionsPointerBox{
    {-kOptionsPointerHalfSide, -kOptionsPointerHalfSide, -kOptionsPointerHalfSide},
    {kOptionsPointerHalfSide, kOptionsPointerHalfSide, kOptionsPointerHalfSide},
    {0x00, 0xFF, 0xFF}};

}  // namespace test_support
