#pragma once
// The track previews and the course map of the race settings screen: the previews' places and
// colour sweep, the zooming map of the chosen track with its title and colour panel.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void fe_backdrop_colour_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // a0 0 eases
void fe_track_previews_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_course_map_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_course_map_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_course_map_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_race_settings_groups_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Writes the display list of a closed outline of `segments` cross-sections at `list`, loading
// its vertices from `vertices`; `mirrored` reverses the triangles' winding. `list` must hold
// course_list_bytes(segments).
void write_course_display_list(std::uint8_t* rdram, std::uint32_t list, std::uint32_t vertices, std::uint32_t segments,
                               bool mirrored);

runtime::GuestFunctionRows race_settings_course_map_rows();

}  // namespace game
