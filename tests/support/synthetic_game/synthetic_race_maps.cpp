// The radar and the map sit in a view's bottom lines beside the place and the lap counter (a
// paused race's pages keep their lines above those): the radar between the place and the clock,
// a line above the view's last, its first and last rows clear, so that nothing of it shows on the
// lines above the figures' and the markers stay clear of the view's last line; the map between the clock
// and the lap counter, with several views just below the screen's middle line, left of the clock
// and clear of the lower views' instruments. The
// radar is as tall as the own vehicle's marker needs: it stands on the radar's 16th row, at least
// a marker's height above the bottom edge. The radars and the map take their images by the names
// the game swaps in for several views, so the image stays the same for every view count; the
// markers of both share one sheet. The templates take their images' sizes.
#include "tests/support/synthetic_game/synthetic_race_maps.h"

#include <stdexcept>
#include <string_view>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "tests/support/synthetic_game/synthetic_race_views.h"

namespace test_support::race_maps {

namespace {

using race_views::append_template;
using race_views::kScreenHeight;
using race_views::kViewCounts;
using race_views::kViews;
using race_views::view_corner;

constexpr std::int16_t kImageSize = -1;
constexpr std::uint32_t kDrawMap = 0x10;
constexpr const char* kRadarName = "RADAR";
constexpr const char* kMapName = "MAP";
constexpr const char* kMarkerName = "MARKS";
constexpr const char* kRouteName = "ROUTE";
// The markers' and the route marker's sheets' names follow the route marker's formats, in a
// stretch of the game's data that nothing else of the synthetic game holds.
constexpr std::uint32_t kMarkerSheetName = game::kRouteMarkerFormat + 4;
constexpr std::uint32_t kRouteSheetName = kMarkerSheetName + 8;

std::int32_t view_height(std::uint32_t view_count) { return view_count <= 1 ? kScreenHeight : kScreenHeight / 2; }

GuestImage text_at(std::uint32_t address, std::string_view text) {
    GuestImage image(address);
    for (const char c : text) image.u8(static_cast<std::uint8_t>(c));
    image.u8(0);
    return image;
}

// 4-bit texels, two a byte, the even column in the high nibble; `lit(column, row)` with rows
// counted from the top of the picture, stored from the bottom up.
std::vector<std::uint8_t> texels(std::int32_t width, std::int32_t height, bool (*lit)(std::int32_t, std::int32_t)) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t stored = 0; stored < height; ++stored) {
        const std::int32_t row = height - 1 - stored;
        for (std::int32_t c = 0; c < width; c += 2)
            bytes.push_back(static_cast<std::uint8_t>((lit(c, row) ? 0xF0 : 0) | (lit(c + 1, row) ? 0x0F : 0)));
    }
    return bytes;
}

bool radar_lit(std::int32_t column, std::int32_t row) {
    return row > 0 && row < kRadarHeight - 1 && (column < kRadarBar || column >= kRadarWidth - kRadarBar);
}

}  // namespace

Place radar_place(std::uint32_t view_count, std::uint32_t view) {
    const Place corner = view_corner(view_count, view);
    return {corner.x + (view_count <= 2 ? 72 : 44), corner.y + view_height(view_count) - kRadarHeight - 1};
}

Place track_map_place(std::uint32_t view_count) {
    if (view_count <= 1) return {236, kScreenHeight - 2 - kTrackMapSide / 2};
    return {120, kScreenHeight / 2 + kTrackMapSide / 2};
}

void append_templates(GuestImage& templates) {
    namespace r = game::routine;
    const std::uint32_t start = templates.here();
    for (std::uint32_t v = 0; v < kRadarViews; ++v)
        append_template(templates, game::kRadarImageSeveralViews, kImageSize, kImageSize, r::radar_map_update, v);
    for (std::uint32_t v = 0; v < kRadarViews; ++v) {
        for (std::uint32_t t = 0; t < kRadarVehicles; ++t)
            append_template(templates, kMarkerSheetName, kImageSize, kImageSize, r::radar_marker_update, v << 8 | t);
    }
    append_template(templates, game::kTrackMapImageFourViews, kImageSize, kImageSize, r::track_map_render, kDrawMap);
    for (std::uint32_t j = 0; j < kMapMarkerSlots; ++j)
        append_template(templates, kMarkerSheetName, kImageSize, kImageSize, r::track_map_marker_update, j);
    append_template(templates, kRouteSheetName, kRouteMarkerSide, kRouteMarkerSide, r::track_map_route_marker_update,
                    0);
    if (templates.here() - start != kTemplates * game::sprite_template::kBytes)
        throw std::logic_error("the race maps' template count");
}

const std::vector<NamedImage>& images() {
    static const std::vector<NamedImage> all = {
        {kMapName, kTrackMapSide, kTrackMapSide,
         std::vector<std::uint8_t>(static_cast<std::size_t>(kTrackMapSide * kTrackMapSide / 2), 0)},
        {kMarkerName, kMarkerSheetWidth, kMarkerHeight,
         texels(kMarkerSheetWidth, kMarkerHeight, [](std::int32_t, std::int32_t) { return true; })},
        {kRadarName, kRadarWidth, kRadarHeight, texels(kRadarWidth, kRadarHeight, radar_lit)},
        {kRouteName, kRouteMarkerSide * kRouteMarkerFrames, kRouteMarkerSide,
         texels(kRouteMarkerSide * kRouteMarkerFrames, kRouteMarkerSide,
                [](std::int32_t, std::int32_t) { return true; })},
    };
    return all;
}

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    data.push_back(race_views::per_view_table(game::kViewRadarPlaces, radar_place));
    data.push_back(race_views::per_screen_table(game::kTrackMapPlaces, track_map_place));
    GuestImage scales(game::kRadarMirrorScale);
    scales.f32(kRadarMirrorScale);
    scales.f32(kRadarScale);
    data.push_back(scales);
    data.push_back(text_at(game::kRadarImageSeveralViews, kRadarName));
    data.push_back(text_at(game::kTrackMapImageFourViews, kMapName));
    data.push_back(text_at(game::kRouteMarkerShadowFormat, "%d"));
    data.push_back(text_at(game::kRouteMarkerFormat, "%d"));
    data.push_back(text_at(kMarkerSheetName, kMarkerName));
    data.push_back(text_at(kRouteSheetName, kRouteName));
    static_assert(kViews == kRadarViews);
    return data;
}

}  // namespace test_support::race_maps
