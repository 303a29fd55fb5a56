#pragma once
// The synthetic game's model placements beside the circuit's own: on the fogged track the world
// places two boards, whose names begin with the one part kind's prefix, so each becomes a model
// instance with a scene node drawing the kind's model, a board standing on the road ahead of
// the player's start place (tests/support/synthetic_game/synthetic_track_graphics.h draws it). Each board's
// name holds a variant tag: the first board's the first tag string, the second's the second.
// Without the model variant (the race setting's default) a name with the first tag is dropped
// and one with the second is built, so only the second board stands in the race.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

inline constexpr const char* kSyntheticBoardKindPrefix = "BOARD";
// The kind's model, an object of the fogged track's graphics resource (whose objects are
// looked up by a binary search: the name sorts after the circuit's).
inline constexpr const char* kSyntheticBoardModel = "SIGNBOARD";
// The three tag strings, in the game's order.
inline constexpr const char* kSyntheticModelTags[3] = {"_V0", "_V1", "_V2"};

struct SyntheticBoard {
    const char* name;
    double x, z;  // on the ground (y = 0), unrotated
    bool stands;  // built without the model variant
};
// From the player's start place, whose chase camera looks 20 degrees into the circle from about
// (445.5, 8, -81.9): the first some 40 ahead and 25 to the right, the second some 80 ahead and
// 30 to the right, away from the other vehicles on the grid.
inline constexpr SyntheticBoard kSyntheticBoards[2] = {{"BOARD_V0", 462.0, -38.0, false},
                                                       {"BOARD_V1", 458.0, 3.0, true}};
// The board's model: a flat board facing along z, kSyntheticBoardHalfWidth either side of its
// place and kSyntheticBoardHeight high, in one solid colour (8-bit red, green, blue).
inline constexpr double kSyntheticBoardHalfWidth = 4.0;
inline constexpr double kSyntheticBoardHeight = 6.0;
inline constexpr std::uint8_t kSyntheticBoardColour[3] = {0xFF, 0x00, 0xFF};

// The main-section data: the part kind table's first entry (the board kind: its prefix, its
// model's name, built even without the memory expansion, nothing else), its strings and the tag
// strings.
std::vector<GuestImage> track_placement_data();

}  // namespace test_support
