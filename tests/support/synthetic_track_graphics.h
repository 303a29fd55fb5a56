#pragma once
// The synthetic circuit's graphics resource (track number + 101): the object the track's world
// places, "CIRCUIT", drawn as the ring of flat road the collision describes. On one track the
// road is textured, every texel of its texture showing colour 1 of the track's palette, and the
// track's texture-animation list has one record, which cycles colours 1 to 3 of that palette
// once, a moment after the race binds it, and then not again for hours: a screenshot of that
// race shows the road in the cycle's next colour, the one the palette holds at entry 3, not the
// colour the ROM holds at entry 1. Over its start line (the circuit's first gate) a banner
// spans the road, a board standing in the line across the road between its edges, in one solid
// colour and higher than the chase camera's eye, so that no vehicle ever hides it from a chase
// view and it never hides the road. On the other tracks the object's list only ends and nothing
// is animated: the road that fills the view would cost the software GPU several times a bare
// frame, and the walks that race there keep their pace and their black background. The fogged
// track (tests/support/synthetic_track_fog.h) has the textured track's road, drawn with fog away
// from the grid.
#include <cstdint>
#include <vector>

#include "tests/support/guest_image.h"
#include "tests/support/synthetic_rom.h"

namespace test_support {

inline constexpr std::uint32_t kSyntheticTexturedTrack = 3;
inline constexpr const char* kSyntheticRoadPaletteName = "ROADPAL";
// The palette's cycled colours as the ROM holds them (16-bit 5551): entry 1 red, 2 green, 3 blue.
// One upward rotation of entries 1 to 3 puts blue at entry 1, the entry every road texel shows.
inline constexpr std::uint16_t kSyntheticRoadColours[] = {0xF801, 0x07C1, 0x003F};
inline constexpr std::uint32_t kSyntheticRoadTexel = 1;
// The start line's banner: from kSyntheticStartBannerBottom to kSyntheticStartBannerTop above
// the ground, across the whole road, shaded in one colour (8-bit red, green, blue).
inline constexpr double kSyntheticStartBannerBottom = 14.0;
inline constexpr double kSyntheticStartBannerTop = 24.0;
inline constexpr std::uint8_t kSyntheticStartBannerColour[3] = {0xFF, 0xFF, 0x00};

// The record's first run comes kSyntheticRoadCycleDelay seconds of game time after the binding,
// its next one kSyntheticRoadCyclePeriod seconds later.
inline constexpr float kSyntheticRoadCycleDelay = 0.05f;
inline constexpr float kSyntheticRoadCyclePeriod = 30000.0f;

// The graphics resource's bytes, as the ROM holds them: a chunk directory with the object
// definitions, the palette entries and the image data. The fogged road is the textured road
// (its palette, animation and banner) whose segments away from the grid draw with fog.
enum class RoadKind { plain, textured, fogged };
std::vector<std::uint8_t> track_graphics_resource(RoadKind kind);
// The main-section data: the resource entries of tracks 0 to 5, the textured and the fogged
// track's animation list, its palette name and the animation's time constants.
void add_track_graphics_main_section_data(std::vector<GuestImage>& data);
// The resource's bytes in the ROM and its sizes in section 0.
void place_track_graphics(SyntheticRom& rom);

}  // namespace test_support
