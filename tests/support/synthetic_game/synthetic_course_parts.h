#pragma once
// Game type 6's course parts in the synthetic game: three part kinds after the board kind of the
// part kind table, a pickup, a mine and a health pickup, the six tests the kinds name by number,
// and what their actions and objects read from the game's data. On track 7 (a track of game
// type 6) the world places one of each, all found through the world's course tree: the pickup
// and the mine beside the circuit, far from the grid; the health pickup at the circuit's centre,
// reaching over the whole road, so the first vehicle tested takes it. A mine is also what a
// resting projectile of the second overlay leaves, since its model's name begins with the mine
// kind's prefix.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

// The kinds' rows of the part kind table (row 0 is the board's).
inline constexpr std::int32_t kSyntheticPickupRow = 1;
inline constexpr std::int32_t kSyntheticMineRow = 2;
inline constexpr std::int32_t kSyntheticHealRow = 3;

// The pickup: a name beginning "T6PICK" becomes one. It hands out item 3 (kind 355) with the
// count kSyntheticItemCounts[3]; its test is the high cylinder (test 0) of radius
// kSyntheticPickupRadius widened by the vehicle's 3.5, and while armed it turns about its
// vertical axis at kSyntheticPickupTurn radians a second. Its model is the second overlay's
// part model (a front-end model).
inline constexpr const char* kSyntheticPickupPrefix = "T6PICK";
inline constexpr std::int16_t kSyntheticPickupKind = 355;
inline constexpr float kSyntheticPickupRadius = 2.0f;
inline constexpr float kSyntheticPickupTurn = 2.0f;

// The mine: its prefix is the resting projectile's model name, which is also its model. Its
// test is the sphere (test 2) of radius kSyntheticMineRadius widened by 3.5; its action is the
// damage, its object the mine's, its data one of the sixteen 136-byte marker records.
inline constexpr const char* kSyntheticMinePrefix = "T6PART";
inline constexpr float kSyntheticMineRadius = 3.0f;

// The health pickup: a name beginning "T6HEAL". Kind 353 sets the taker's health to 800 (a
// player's full hit points, so a player keeps them) and gives no item, so once taken it stays
// away. Its high cylinder reaches kSyntheticHealRadius + 3.5 round its centre, the turn rates are
// the pickup's.
inline constexpr const char* kSyntheticHealPrefix = "T6HEAL";
inline constexpr std::int16_t kSyntheticHealKind = 353;
inline constexpr float kSyntheticHealRadius = 500.0f;

// The count handed out with each of the eight items, and the period of a mine ring's steps.
inline constexpr std::uint32_t kSyntheticItemCounts[8] = {2, 3, 4, 5, 6, 7, 8, 9};
inline constexpr float kSyntheticMineRingPeriod = 0.05f;
// The side colours (red, green, blue) of sides 0 to 3, a mine's rings in its owner's.
inline constexpr std::uint8_t kSyntheticSideColours[4][3] = {
    {0xFF, 0x40, 0x40}, {0x40, 0x40, 0xFF}, {0x40, 0xFF, 0x40}, {0xFF, 0xFF, 0x40}};

// The track whose world places the pickups and the mine, where each stands (on the ground,
// unrotated) and its key (the handle word the course tree's key list names): the pickup on the far
// side of the circuit from the grid, the mine a quarter round, the health pickup at the centre.
inline constexpr std::uint32_t kSyntheticCoursePartTrack = 7;
struct SyntheticCoursePart {
    const char* name;
    double x, z;
    std::uint32_t key;
};
inline constexpr SyntheticCoursePart kSyntheticCourseParts[3] = {
    {"T6PICK_A", -400.0, 0.0, 0x7A000001u}, {"T6PART_A", 0.0, 400.0, 0x7A000002u}, {"T6HEAL_A", 0.0, 0.0, 0x7A000003u}};

// The main-section data: the three rows and their strings, the test table, the item counts, the
// pickup's turn rates (the static data of its part type), the ring period and the side colours.
std::vector<GuestImage> course_part_data();

}  // namespace test_support
