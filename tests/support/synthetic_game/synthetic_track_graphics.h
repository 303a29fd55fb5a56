#pragma once
// The synthetic circuit's graphics resource (track number + 101): the object the track's world
// places, "CIRCUIT", drawn as the ring of flat road the collision describes, in a world a person
// can see: a square of grass on the ground far out round the circuit, under a sky of the track's
// colour row (the colour the race clears its picture to), so that the two meet at the horizon;
// trees beside the road, each two crossed upright boards shaded from a trunk's brown at the ground
// to a crown's green at the top. The tracks differ in their roads. On the scenic tracks the road
// is textured with grey bands across it and cream edge lines along it, and the sky is drawn as
// well, a ring of upright walls in the sky's colour standing round the circuit on the grass: the
// front end's backdrop takes track 0's colour row until a track is chosen, and that row stays
// black, so track 0's sky is those walls alone (on the other scenic tracks they show the colour
// the picture is cleared to). On the textured track the road is textured, every texel of its
// texture showing colour 1 of the track's palette, and the track's texture-animation list has one
// record, which cycles colours 1 to 3 of that palette once, a moment after the race binds it, and
// then not again for hours: a screenshot of that race shows the road in the cycle's next colour,
// the one the palette holds at entry 3, not the colour the ROM holds at entry 1. Over its start
// line (the circuit's first gate) a banner spans the road, a board standing in the line across
// the road between its edges, in one solid colour and higher than the chase camera's eye, so that
// no vehicle ever hides it from a chase view and it never hides the road. The fogged track
// (tests/support/synthetic_game/synthetic_track_fog.h) has the textured track's road, drawn with
// fog away from the grid, and its sky is the fog's colour.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace test_support {

inline constexpr std::uint32_t kSyntheticTexturedTrack = 3;
// Every track but the textured and the fogged one is scenic: 0, 1, 4 and 5 of the first game
// types (4 and 5 open to a note with a podium in the race series' first two classes) and 6 and 7,
// game type 6's.
bool synthetic_scenic_track(std::uint32_t track);
// The scenic track whose colour row stays black.
inline constexpr std::uint32_t kSyntheticDrawnSkyTrack = 0;

// The world: the grass square's half side about the circuit's centre and its colour; the sky's
// colour (8-bit red, green, blue) on every track but the fogged one.
inline constexpr double kSyntheticGrassHalfSide = 1500.0;
inline constexpr std::uint8_t kSyntheticGrassColour[3] = {0x30, 0x90, 0x30};
inline constexpr std::uint8_t kSyntheticSkyColour[3] = {0x60, 0xA8, 0xE8};
// The scenic sky's walls: kSyntheticSkyWalls of them, a regular polygon about the circuit's centre whose corners lie
// kSyntheticSkyRadius from it, from the ground to kSyntheticSkyTop. The chase cameras follow the vehicles round the
// circuit, within 450 of its centre, so the walls lie nearer its eye than the views' far distance
// (tests/support/synthetic_game/synthetic_track_fog.h) and none is cut off, and they reach high enough to fill every
// view above its horizon.
inline constexpr std::uint32_t kSyntheticSkyWalls = 16;
inline constexpr double kSyntheticSkyRadius = 1400.0;
inline constexpr double kSyntheticSkyTop = 2000.0;
// The scenic road's texture, 8 x 8 texels of the track's palette (texel (s, t) at 8 t + s): s
// runs along the road, a whole texture to each of the ring's 32 segments; t across it, from the
// inner edge to the outer. The texels of t 0 and 7 are the edge lines, the others the bands: s 0
// to 3 the dark grey, 4 to 7 the light.
inline constexpr std::uint32_t kSyntheticScenicTextureSide = 8;
inline constexpr std::uint32_t kSyntheticDarkRoadEntry = 4;
inline constexpr std::uint32_t kSyntheticLightRoadEntry = 5;
inline constexpr std::uint32_t kSyntheticEdgeLineEntry = 6;
inline constexpr std::uint16_t kSyntheticScenicRoadColours[] = {0x4211, 0x8C63, 0xF7A1};  // entries 4, 5, 6
std::uint32_t synthetic_scenic_road_texel(std::uint32_t s, std::uint32_t t);
// The trees: kSyntheticTreesPerRing on each of the two rings beside the road, at even angles
// (the inner ring's half a step on from the outer one's), each two boards of the half width
// crossing at the tree's place, from the ground to the height; their colours at the ground and at
// the top (8-bit red, green, blue).
inline constexpr int kSyntheticTreesPerRing = 12;
inline constexpr double kSyntheticOuterTreeRadius = 560.0;
inline constexpr double kSyntheticInnerTreeRadius = 240.0;
inline constexpr double kSyntheticTreeHalfWidth = 6.0;
inline constexpr double kSyntheticTreeHeight = 40.0;
inline constexpr std::uint8_t kSyntheticTrunkColour[3] = {0x60, 0x40, 0x20};
inline constexpr std::uint8_t kSyntheticCrownColour[3] = {0x10, 0x60, 0x10};
struct SyntheticTree {
    double x, z;
};
std::vector<SyntheticTree> synthetic_trees();

inline constexpr const char* kSyntheticRoadPaletteName = "ROADPAL";
// The palette's cycled colours as the ROM holds them (16-bit 5551): entry 1 red, 2 green, 3 blue.
// One upward rotation of entries 1 to 3 puts blue at entry 1, the entry every road texel shows.
inline constexpr std::uint16_t kSyntheticRoadColours[] = {0xF801, 0x07C1, 0x003F};
inline constexpr std::uint32_t kSyntheticRoadTexel = 1;
// The start line's banner: from kSyntheticStartBannerBottom to kSyntheticStartBannerTop above
// the ground, across the whole road, shaded in one colour (8-bit red, green, blue).
inline constexpr double kSyntheticStartBannerBottom = 14.0;
inline constexpr double kSyntheticStartBannerTop = 24.0;
inline constexpr std::uint8_t kSyntheticStartBannerColour[3] = {0xFF, 0x80, 0xFF};

// The record's first run comes kSyntheticRoadCycleDelay seconds of game time after the binding,
// its next one kSyntheticRoadCyclePeriod seconds later.
inline constexpr float kSyntheticRoadCycleDelay = 0.05f;
inline constexpr float kSyntheticRoadCyclePeriod = 30000.0f;

// The graphics resource's bytes, as the ROM holds them: a chunk directory with the object
// definitions, the palette entries and the image data. The fogged road is the textured road
// (its palette, animation and banner) whose segments away from the grid draw with fog.
enum class RoadKind { textured, fogged, scenic };
std::vector<std::uint8_t> track_graphics_resource(RoadKind kind);
// The main-section data: the resource entries of every track, the textured and the fogged
// track's animation list, its palette name, the animation's time constants and the sky colours of
// the scenic tracks but track 0.
void add_track_graphics_main_section_data(std::vector<GuestImage>& data);
// The resource's bytes in the ROM and its sizes in section 0.
void place_track_graphics(SyntheticRom& rom);

}  // namespace test_support
