// The track block's arrays stand one after another behind its 16-byte header, each sized by a
// count of the header; the globals keep where each starts so the collision code never walks
// the header again. Binding only computes addresses: the walks that follow them check the
// counts themselves, so a block with wrong counts cannot make the binding write anywhere but
// the globals. A block address outside the console's RAM binds nothing.
#include "game/system_services/track/track_data_binding.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void guest_track_data_bind(std::uint8_t* rdram) {
    const std::uint32_t block = runtime::mem_u32(rdram, g_track_data_ptr.address);
    if (runtime::guest_ram_bytes_from(block) < track_header::kBytes) {
        record_track_data_fault("track block outside RAM", block);
        return;
    }
    const std::uint32_t sections = block + track_header::kBytes;
    const std::uint32_t regions = sections + kTrackSectionBytes * mem_u16(rdram, block + track_header::kSectionCount);
    const std::uint32_t polygons = regions + kTrackRegionBytes * mem_u16(rdram, block + track_header::kRegionCount);
    const std::uint32_t vertices = polygons + kTrackPolygonBytes * mem_u16(rdram, block + track_header::kPolygonCount);
    const std::uint32_t tagged = vertices + kTrackVertexBytes * mem_u16(rdram, block + track_header::kVertexCount);
    const std::uint16_t tagged_count = mem_u16(rdram, block + track_header::kTaggedPolygonCount);
    const std::uint32_t vertex_lists = tagged + kTaggedPolygonBytes * tagged_count;
    const std::uint32_t cell_lists = vertex_lists + mem_u16(rdram, block + track_header::kVertexListBytes);
    write_u32(rdram, g_track_header.address, block);
    write_u32(rdram, g_track_sections.address, sections);
    write_u32(rdram, g_track_regions.address, regions);
    write_u32(rdram, g_track_polygons.address, polygons);
    write_u32(rdram, g_track_vertices.address, vertices);
    write_u32(rdram, g_track_tagged_polygons.address, tagged);
    write_u16(rdram, g_track_tagged_polygon_count.address, tagged_count);
    write_u32(rdram, g_track_vertex_lists.address, vertex_lists);
    write_u32(rdram, g_track_cell_lists.address, cell_lists);
}

void track_data_bind(std::uint8_t* rdram, runtime::GuestCpuContext*) { guest_track_data_bind(rdram); }

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kTrackDataBindingRows[] = {
    {routine::track_data_bind, track_data_bind, 0},
};

}  // namespace

runtime::GuestFunctionRows track_data_binding_rows() { return kTrackDataBindingRows; }

}  // namespace game
