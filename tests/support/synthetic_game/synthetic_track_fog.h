#pragma once
// The synthetic game's race fog: the fog set a note's race settings may ask for (setting 29),
// the base fog of that set for one player, and one fog zone on the fogged track that covers the
// whole circuit. The base fog starts at depth 999 of the view's 0..1000: nothing on the circuit
// lies that deep, so without the zone no road is fogged. The zone, centred on the circuit's
// centre and far wider than the circuit, holds the fog from depth 960 to 990: a view set up
// anywhere within 769 of the centre takes the zone's start and end unchanged (the blend towards
// the base moves them by less than one), and its far distance from the zone's 2000 up by that
// view's distance from the centre. The fog's colour is the fogged track's colour row, which the
// race clears its picture to as well: the fully fogged road's far side shows as the background
// shows. It is a dark colour that neither the instruments' orange nor their white looks like.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

// The track whose road draws with fog (tests/support/synthetic_game/synthetic_track_graphics.h) and whose fog
// zone list holds the zone; every other track has no zone list.
inline constexpr std::uint32_t kSyntheticFoggedTrack = 2;
// The race setting's value that asks for the fog set (0 is no fog set-up at all).
inline constexpr std::int8_t kSyntheticFogSetting = 1;
// The zone: its centre (x, z), radius, fog start, fog end and far distance.
inline constexpr std::int16_t kSyntheticFogZone[6] = {0, 0, 30000, 960, 990, 2000};
// The base fog of the set with one player: its start (the end is always 1000), far distance and
// the frame renderer's far distance.
inline constexpr std::int16_t kSyntheticBaseFogStart = 999;
inline constexpr std::int16_t kSyntheticBaseFogFar = 32000;
inline constexpr float kSyntheticViewFarDistance = 2000.0f;
// The fog's colour (8-bit red, green, blue).
inline constexpr std::uint8_t kSyntheticFogColour[3] = {0x00, 0x80, 0x80};

// The main-section data: the fog tables' entries of the set, the zone lists of every track and
// the fogged track's colour row.
std::vector<GuestImage> track_fog_data();

}  // namespace test_support
