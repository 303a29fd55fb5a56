// The fog tables are indexed by the fog set and the player count: a start and a far distance
// (16-bit) at 2 x set + 8 x players, the renderer's far distance (a float) at 4 x set + 16 x
// players. Only the one-player entries of the one set are written; a race with more players
// takes zeros, as the game's tables would give a set it does not have.
#include "tests/support/synthetic_game/synthetic_track_fog.h"

#include "game/symbols/main_section_globals.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"

namespace test_support {

namespace {

// Main-section data nothing else of the synthetic game uses: the fogged track's zone list (its
// zone, then the zone of radius 0 that ends it).
constexpr std::uint32_t kZoneList = 0x80119C00u;
constexpr std::uint32_t kOnePlayer = 1;
constexpr std::uint32_t kZoneHalfwords = 6;

}  // namespace

std::vector<GuestImage> track_fog_data() {
    const auto set = static_cast<std::uint32_t>(kSyntheticFogSetting);
    std::vector<GuestImage> data;
    GuestImage start(game::kFogStartTable + 2 * set + 8 * kOnePlayer);
    start.u16(static_cast<std::uint16_t>(kSyntheticBaseFogStart));
    data.push_back(start);
    GuestImage far(game::kFogFarTable + 2 * set + 8 * kOnePlayer);
    far.u16(static_cast<std::uint16_t>(kSyntheticBaseFogFar));
    data.push_back(far);
    GuestImage view_far(game::kViewFarTable + 4 * set + 16 * kOnePlayer);
    view_far.f32(kSyntheticViewFarDistance);
    data.push_back(view_far);

    GuestImage zones(kZoneList);
    for (const std::int16_t value : kSyntheticFogZone) zones.u16(static_cast<std::uint16_t>(value));
    for (std::uint32_t h = 0; h < kZoneHalfwords; ++h) zones.u16(0);
    data.push_back(zones);
    GuestImage lists(game::kFogZoneLists);
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) lists.u32(t == kSyntheticFoggedTrack ? kZoneList : 0);
    data.push_back(lists);

    // The race's fog colour is the row of its track (the fog colour byte is the track's number).
    GuestImage colour(game::kTrackColours + 3 * kSyntheticFoggedTrack);
    for (const std::uint8_t channel : kSyntheticFogColour) colour.u8(channel);
    data.push_back(colour);
    return data;
}

}  // namespace test_support
