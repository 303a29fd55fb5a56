#pragma once
// The radar and the track map as the synthetic game lays them out, in the game's own formats: their
// descriptor templates (a radar per view with a marker per vehicle on it, the screen's map with a
// marker per slot of the race order), the layout tables they read for every view count, the
// radar's two scale factors, the names of their images and the route marker's number formats, and
// the images themselves (4-bit intensity, stored bottom up as the sprites are drawn). Everything
// keeps to the lines at the bottom of a view that the race display's other figures share. The
// screenshot checks work the pictures out from these values.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_maps {

using Place = race_views::Place;

// The radar of view `view` of `view_count`: its top left corner.
Place radar_place(std::uint32_t view_count, std::uint32_t view);
// The track map's centre for a view count.
Place track_map_place(std::uint32_t view_count);

// The radar's image: two upright bars kRadarBar wide at its left and right edges over every row
// but the first and the last, which are clear; the inside is clear, for the markers.
inline constexpr std::int32_t kRadarWidth = 32;
inline constexpr std::int32_t kRadarHeight = 19;
inline constexpr std::int32_t kRadarBar = 3;
// The markers' sheet: eight cells of kMarkerCell x kMarkerHeight on the radar (an eighth of the
// sheet each) and cells kMarkerHeight square on the map, every texel lit.
inline constexpr std::int32_t kMarkerSheetWidth = 32;
inline constexpr std::int32_t kMarkerHeight = 3;
inline constexpr std::int32_t kMarkerCell = kMarkerSheetWidth / 8;
// The map's side; its texels start clear and the game draws the path into them.
inline constexpr std::int32_t kTrackMapSide = 16;
// The route marker's sheet: its five animation frames side by side, each a lit square of this
// side (the marker's size).
inline constexpr std::int32_t kRouteMarkerSide = 8;
inline constexpr std::int32_t kRouteMarkerFrames = 5;
// The radar's scale factors (a vehicle kRadarWidth / 2 / (kRadarScale x kRadarWidth) = 400 units
// to the side stands on the edge), the mirrored game's twice as strong.
inline constexpr float kRadarScale = 1.0f / 800.0f;
inline constexpr float kRadarMirrorScale = 1.0f / 400.0f;

// The templates: a radar per view (parameter the view), a marker per view and vehicle (the view in
// bits 8..11, the vehicle in bits 0..3), the map (parameter the draw bit), a map marker per slot,
// the route marker (parameter its first frame, 0).
inline constexpr std::uint32_t kRadarViews = 4;
inline constexpr std::uint32_t kRadarVehicles = 6;
inline constexpr std::uint32_t kMapMarkerSlots = 6;
inline constexpr std::uint32_t kTemplates = kRadarViews + kRadarViews * kRadarVehicles + 1 + kMapMarkerSlots + 1;

// Appends the templates to a run of the race HUD's templates.
void append_templates(GuestImage& templates);

// An image of the front end's models resource, which stays loaded through a race.
struct NamedImage {
    std::string name;
    std::uint16_t width;
    std::uint16_t height;
    std::vector<std::uint8_t> texels;  // 4-bit intensity, two a byte, rows from the bottom up
};
// The radar's, the markers', the map's and the route marker's images, in name order.
const std::vector<NamedImage>& images();

// The main section's data: the layout tables, the scale factors, the image names and the formats.
std::vector<GuestImage> main_section_data();

}  // namespace test_support::race_maps
