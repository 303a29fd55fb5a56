// The collision walks follow indices taken from the track resource. Reading the header's counts
// once per walk lets each index be checked against its array, and a damaged block ends the walk
// with one diagnostic record rather than a read or write outside the block or a walk that never
// ends. A block that lies outside the console's RAM counts as no track at all.
#include "game/system_services/track/track_data_layout.h"

#include <atomic>
#include <cstdio>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

std::atomic<std::uint64_t> g_faults{0};

}  // namespace

TrackLayout track_layout(const std::uint8_t* rdram) {
    TrackLayout t;
    const std::uint32_t header = mem_u32(rdram, g_track_header.address);
    if (header < runtime::kGuestMemoryBase || runtime::guest_ram_bytes_from(header) < track_header::kBytes) return t;
    t.sections = mem_u32(rdram, g_track_sections.address);
    t.regions = mem_u32(rdram, g_track_regions.address);
    t.polygons = mem_u32(rdram, g_track_polygons.address);
    t.vertices = mem_u32(rdram, g_track_vertices.address);
    t.vertex_lists = mem_u32(rdram, g_track_vertex_lists.address);
    t.cell_lists = mem_u32(rdram, g_track_cell_lists.address);
    // An array that does not fit in RAM is taken as holding only the records that do.
    const auto fitting = [](std::uint32_t base, std::uint32_t count, std::uint32_t bytes) {
        if (base < runtime::kGuestMemoryBase) return 0u;
        const std::uint32_t room = runtime::guest_ram_bytes_from(base) / bytes;
        return count < room ? count : room;
    };
    t.section_count = fitting(t.sections, mem_u16(rdram, header + track_header::kSectionCount), kTrackSectionBytes);
    t.region_count = fitting(t.regions, mem_u16(rdram, header + track_header::kRegionCount), kTrackRegionBytes);
    t.polygon_count = fitting(t.polygons, mem_u16(rdram, header + track_header::kPolygonCount), kTrackPolygonBytes);
    t.vertex_count = fitting(t.vertices, mem_u16(rdram, header + track_header::kVertexCount), kTrackVertexBytes);
    return t;
}

void record_track_data_fault(const char* what, std::uint32_t address) {
    g_faults.fetch_add(1);
    std::printf("TRACK_DATA_FAULT: %s at 0x%08X\n", what, address);
    std::fflush(stdout);
}

std::uint64_t track_data_fault_count() { return g_faults.load(); }

}  // namespace game
