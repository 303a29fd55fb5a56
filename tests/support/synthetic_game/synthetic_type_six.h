#pragma once
// The second overlay's initialised data as the synthetic game carries it: what a race of the game
// type played with items and hit points (type 6) reads from the overlay's data when it sets up its
// pools and HUD and draws its frames, and the names of the models and images the overlay looks up
// by name, which the synthetic game's model resource holds.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

// The overlay's data from its first table to its last constant, in one stretch: zeros where the
// synthetic game has no value, and the values below.
std::vector<GuestImage> type_six_overlay_data();

// The main section's data a race of game type 6 reads beyond what every race reads: the record
// size of the course instance pool that holds the sixteen marker records the race set-up frees.
std::vector<GuestImage> type_six_main_section_data();

// Written into the second overlay's plain image (which must hold the overlay's data stretch).
void place_type_six_data(std::vector<std::uint8_t>& second_overlay);

// The object definitions and images the overlay finds by name, each list in name order and sorting
// after every name the front end's model resource holds, so appended to its tables they keep them
// in the order the lookups search.
const std::vector<std::string>& type_six_object_names();
const std::vector<std::string>& type_six_image_names();

// The HUD the synthetic data lays out: each player's hit-point bar (a frame and the bar inside
// it) centred at these places for each view count, and the bar's size.
struct TypeSixBarPlace {
    std::int32_t x;
    std::int32_t y;
};
TypeSixBarPlace type_six_bar_place(std::uint32_t view_count, std::uint32_t player);
inline constexpr std::int16_t kTypeSixBarWidth = 64;
inline constexpr std::int16_t kTypeSixBarHeight = 8;
// The bar's image, one of type_six_image_names(): intensity texels lit whole, as wide as the bar's
// descriptor, since a full bar shows its columns 8 to 55 (an image narrower than that would show
// whatever lies after its texels).
inline constexpr const char* kTypeSixBarImageName = "T6BAR";
inline constexpr std::uint16_t kTypeSixBarImageWidth = 64;
inline constexpr std::uint16_t kTypeSixBarImageHeight = 4;
// The falling hit-point fractions where a bar changes colour.
inline constexpr float kTypeSixBarThresholds[4] = {0.8f, 0.6f, 0.4f, 0.2f};
// The ground marks' image, one of type_six_image_names(): intensity texels lit whole, 16 wide so
// that each of its rows fills a line of texture memory as the game's whole-image load moves it (an
// 8-wide 4-bit image would put two rows in a line and leave its tile's last four rows unloaded:
// half of every mark would be left out).
inline constexpr const char* kTypeSixMarkImageName = "T6MARK";
inline constexpr std::uint16_t kTypeSixMarkImageSide = 16;
// The five parameter words of the ground marks (the new mark's, then the four next reused), each
// the colour a mark's parts take.
inline constexpr std::uint32_t kTypeSixMarkColour = 0x20202080u;

}  // namespace test_support
