// The route block of a track holds, one after the other, the route table, the path header,
// the path nodes, the point lists and the four driving routes; the loaders copy the first two
// into their fixed homes and point the rest into the block, which stays loaded for the race.
// The counts come from the ROM, so every step of the walk is checked against the resource the
// block lies in: a table with more than ten records keeps ten, and a path whose node count or
// lists do not fit is refused whole (an empty path, one record) rather than read from whatever
// follows the block.
#include "game/race_support/route_loading.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "game/core_services/guest_span.h"
#include "game/core_services/resource_slots.h"
#include "game/race_support/path_links.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Copies the track's route table and path header out of the route block into fixed homes, and
// publishes the addresses of the nodes, points and driving routes that stay inside the block.
// load_route_table and load_path_nodes both take the block address from g_route_data_source and
// ask route_block_span how far they may read. bind_path walks the block with a running address and
// publishes the shared path globals once its checks have passed; when it returns false,
// bind_empty_path zeroes those globals instead. The track_ functions and route_table_reload wrap
// these loaders and are registered through the table at the end.
constexpr std::int16_t kStartTimeEstimate = 90;
constexpr std::int16_t kSectionTimeEstimate = 45;
constexpr std::uint32_t kVehicles = 6;

// The bytes the route block may be read from: its resource's data when a slot holds it, else
// up to the end of RAM.
GuestSpan route_block_span(const std::uint8_t* rdram, std::uint32_t block) {
    // The empty span lets the callers refuse a block address outside RAM through the same holds
    // checks that catch a short block.
    if (!guest_ram_span().holds(block, 1)) return {0, 0};
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (mem_u32(rdram, resource_slot_address(slot) + resource_slot::kData) == 0) continue;
        if (resource_data_address(rdram, slot) != block) continue;
        const std::uint32_t size = mem_u32(rdram, resource_slot_address(slot) + resource_slot::kBlockSize);
        // A slot whose recorded size would run beyond RAM is passed over; the search goes on and
        // may end at the fallback below.
        if (guest_ram_span().holds(block, size)) return {block, block + size};
    }
    return {block, guest_ram_span().end};
}

// Checks no bounds itself: the callers test the source range against a GuestSpan first. Copying
// byte by byte puts no alignment demand on either address.
void copy_guest_bytes(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
    for (std::uint32_t i = 0; i < bytes; ++i) runtime::write_u8(rdram, to + i, mem_u8(rdram, from + i));
}

// Whether a path point outside RAM has been read since the path was last loaded.
std::atomic<bool> g_path_point_reported{false};

void report(const char* what, std::uint32_t block) {
    std::printf("ROUTE_DATA_BOUNDED: %s (route block 0x%08X)\n", what, block);
}

// A path with no points, no nodes and empty driving routes.
void bind_empty_path(std::uint8_t* rdram) {
    // bind_path may have filled this header before a later check refused the path, so zeroing it
    // here also wipes the counts and pointers of the refused one.
    for (std::uint32_t i = 0; i < path_header::kSize; i += 4) write_u32(rdram, g_path_header_data.address + i, 0);
    write_u32(rdram, g_path_nodes_source.address, 0);
    write_u16(rdram, g_path_point_total.address, 0);
    write_u32(rdram, g_path_points_source.address, 0);
    // A driving route's count and node address are kept twice, in its list record and in two
    // parallel arrays with strides of 2 and 4 bytes; both copies have to be cleared together.
    for (std::int32_t k = 0; k < route_list::kRoutes; ++k) {
        write_u32(rdram, route_list_address(k) + route_list::kCount, 0);
        write_u32(rdram, route_list_address(k) + route_list::kNodes, 0);
        write_u16(rdram, g_route_list_counts.address + 2 * static_cast<std::uint32_t>(k), 0);
        write_u32(rdram, g_route_list_nodes.address + 4 * static_cast<std::uint32_t>(k), 0);
    }
}

// Binds the nodes, points and driving routes behind the path header; false when the block
// does not hold them.
bool bind_path(std::uint8_t* rdram, std::uint32_t block, GuestSpan span) {
    const std::uint32_t header = g_path_header_data.address;
    // The running address of the walk. It starts behind the route table, which load_route_table
    // copies separately, and moves past a piece after that piece has been checked.
    std::uint32_t r = block + route_table::kSize;
    if (!span.holds(r, path_header::kSize)) {
        report("no path header", block);
        return false;
    }
    // The header is copied before the node count is known, because path_node_count is given no
    // block address and works from the copy. A refusal after this point therefore leaves a filled
    // header, which the caller has to clear.
    copy_guest_bytes(rdram, header, r, path_header::kSize);
    r += path_header::kSize;
    const std::int32_t nodes = path_node_count(rdram);
    if (nodes > path_header::kMaxNodes) {
        report("more than 15 path nodes", block);
        return false;
    }
    const std::uint32_t node_records = r;
    const std::uint32_t node_bytes = path_node::kSize * static_cast<std::uint32_t>(nodes);
    // The 2 extra bytes are the point total, a u16 stored directly behind the node records and
    // read just below.
    if (!span.holds(r, node_bytes + 2)) {
        report("path nodes past the block", block);
        return false;
    }
    r += node_bytes;
    const std::uint16_t total = mem_u16(rdram, r);
    r += 2;
    const std::uint32_t points = r;
    const std::uint32_t main_bytes = kPathPointSize * mem_u16(rdram, header + path_header::kMainCount);
    if (!span.holds(r, main_bytes)) {
        report("main path past the block", block);
        return false;
    }
    r += main_bytes;
    // The node lists lie back to back behind the main path. With 10 main points and two nodes of 4
    // and 3 points, node 0's list starts at point 10, node 1's at point 14, and the driving routes
    // begin behind point 16.
    for (std::int32_t n = 0; n < nodes; ++n) {
        const std::uint32_t record = node_records + path_node::kSize * static_cast<std::uint32_t>(n);
        const std::uint32_t bytes = kPathPointSize * mem_u16(rdram, record + path_node::kPointCount);
        if (!span.holds(r, bytes)) {
            report("path node points past the block", block);
            return false;
        }
        // The node records are used in place, so the list address is written into the block
        // itself.
        write_u32(rdram, record + path_node::kPoints, r);
        r += bytes;
    }
    // The total is measured from the first main point, not from r, and does not move the walk: r
    // has already advanced by the separate list counts.
    if (!span.holds(points, kPathPointSize * std::uint32_t{total})) {
        report("point total past the block", block);
        return false;
    }
    std::array<std::uint32_t, route_list::kRoutes> lists{};
    for (std::int32_t k = 0; k < route_list::kRoutes; ++k) {
        // The order of the two tests matters: the route's header must lie in the span before its
        // count is read to size the entries behind it.
        if (!span.holds(r, route_list::kSize) ||
            !span.holds(r + route_list::kSize, route_list::kNodeSize * mem_u16(rdram, r + route_list::kCount))) {
            report("driving route past the block", block);
            return false;
        }
        // Routes differ in length, so a start can be found only by walking over the ones before
        // it; the starts are kept for the second pass below.
        lists[static_cast<std::size_t>(k)] = r;
        r += route_list::kSize + route_list::kNodeSize * mem_u16(rdram, r + route_list::kCount);
    }

    // No check follows from here on, so the globals receive a complete path. With no nodes the
    // node address is 0 instead of pointing at the point total.
    write_u32(rdram, g_path_nodes_source.address, nodes == 0 ? 0 : node_records);
    write_u16(rdram, g_path_point_total.address, total);
    write_u32(rdram, g_path_points_source.address, points);
    write_u32(rdram, header + path_header::kMainPoints, points);
    write_u32(rdram, header + path_header::kNodes, nodes == 0 ? 0 : node_records);
    for (std::int32_t k = 0; k < route_list::kRoutes; ++k) {
        const std::uint32_t from = lists[static_cast<std::size_t>(k)];
        const std::uint32_t to = route_list_address(k);
        copy_guest_bytes(rdram, to, from, route_list::kSize);
        const std::uint32_t entries = from + route_list::kSize;
        write_u16(rdram, g_route_list_counts.address + 2 * static_cast<std::uint32_t>(k), mem_u16(rdram, to));
        write_u32(rdram, g_route_list_nodes.address + 4 * static_cast<std::uint32_t>(k), entries);
        // Must come after the copy of the list record, which would otherwise overwrite the address
        // with whatever the block holds in that field.
        write_u32(rdram, to + route_list::kNodes, entries);
    }
    return true;
}

}  // namespace

// Copies the table, bounds its count, then derives the three special record indices from the
// record flags and resets the per-record times and anchors. It does not touch the path, which
// load_path_nodes binds.
void load_route_table(std::uint8_t* rdram) {
    const std::uint32_t table = g_route_table_data.address;
    const std::uint32_t block = mem_u32(rdram, g_route_data_source.address);
    if (route_block_span(rdram, block).holds(block, route_table::kSize)) {
        copy_guest_bytes(rdram, table, block, route_table::kSize);
    } else {
        report("no route table", block);
        // With a count of 0 the record loop below does not run, and the three indices end up as 0.
        write_s16(rdram, table + route_table::kCount, 0);
    }
    if (route_record_count(rdram) > route_table::kMaxRecords) {
        report("more than 10 route records", block);
        write_s16(rdram, table + route_table::kCount, route_table::kMaxRecords);
    }
    // -1 marks an index as not found yet, which is how first_with keeps the first match: if
    // records 2 and 5 both carry the lap line flag, record 2 sets the field and record 5 finds it
    // no longer negative.
    write_s16(rdram, table + route_table::kArming, -1);
    write_s16(rdram, table + route_table::kLoopBack, -1);
    write_s16(rdram, table + route_table::kLapLine, -1);
    write_s16(rdram, table + route_table::kStartTime, kStartTimeEstimate);
    for (std::int32_t i = 0; i < route_record_count(rdram); ++i) {
        const std::uint32_t record = route_record_address(i);
        const std::uint16_t flags = mem_u16(rdram, record + route_record::kFlags);
        const auto first_with = [&](std::uint32_t field, std::uint16_t flag) {
            if (runtime::mem_s16(rdram, table + field) < 0 && (flags & flag) != 0) write_s16(rdram, table + field, i);
        };
        first_with(route_table::kLapLine, route_record::kFlagLapLine);
        first_with(route_table::kLoopBack, route_record::kFlagLoopBack);
        first_with(route_table::kArming, route_record::kFlagArming);
        // The anchors arrive with the copied record and are cleared here; load_path_nodes calls
        // compute_route_anchors later, once the points are bound.
        for (std::int32_t s = 0; s < route_record::kAnchorCount; ++s) write_s16(rdram, route_anchor_address(i, s), 0);
        write_s16(rdram, record + route_record::kLapPassTime, kSectionTimeEstimate);
        write_s16(rdram, record + route_record::kFirstPassTime, kSectionTimeEstimate);
    }
    // A flag that no record carries falls back to record 0, so no -1 is left in these fields.
    for (const std::uint32_t field : {route_table::kLoopBack, route_table::kLapLine, route_table::kArming}) {
        if (runtime::mem_s16(rdram, table + field) < 0) write_s16(rdram, table + field, 0);
    }
}

void load_path_nodes(std::uint8_t* rdram) {
    // On a restart the binding is skipped and the header, lists and addresses of the earlier load
    // are used again. The four derived steps below run in either case, on an empty path too.
    if (mem_u8(rdram, g_race_restart.address) == 0) {
        const std::uint32_t block = mem_u32(rdram, g_route_data_source.address);
        if (!bind_path(rdram, block, route_block_span(rdram, block))) bind_empty_path(rdram);
    }
    compute_route_anchors(rdram, -1);
    link_path_nodes(rdram);
    compute_path_bounds(rdram);
    compute_section_times(rdram);
}

void track_route_table_load(std::uint8_t* rdram, runtime::GuestCpuContext*) { load_route_table(rdram); }

void track_path_nodes_load(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    g_path_point_reported = false;  // each race's path says it once
    load_path_nodes(rdram);
}

void track_paths_setup(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    load_path_nodes(rdram);
    for (std::uint32_t v = 0; v < kVehicles; ++v) {
        runtime::write_f32(rdram, g_driver_steer.address + 4 * v, 0.0f);
        runtime::write_f32(rdram, g_driver_brake.address + 4 * v, 0.0f);
        runtime::write_f32(rdram, g_driver_throttle.address + 4 * v, 0.0f);
    }
    // The clock is copied as a raw 32-bit word, which keeps the float's bits unchanged.
    write_u32(rdram, g_route_choice_time.address, mem_u32(rdram, g_race_clock.address));
    write_s16(rdram, g_route_choice_turn.address, -1);
}

// Clears the first two finished flags and copies the table afresh; the path bindings stay as they
// are.
void route_table_reload(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    runtime::write_u8(rdram, g_vehicle_finished_flags.address, 0);
    runtime::write_u8(rdram, g_vehicle_finished_flags.address + 1, 0);
    load_route_table(rdram);
}

namespace {

// The length is part of the type: a further row does not compile until the 4 is raised, and a
// length that is too large would add an empty row.
constexpr std::array<runtime::GuestFunctionRow, 4> kRouteLoadingRows{{
    {routine::track_path_nodes_load, track_path_nodes_load, 0x2B8},
    {routine::track_paths_setup, track_paths_setup, 0x88},
    {routine::track_route_table_load, track_route_table_load, 0x184},
    {routine::route_table_reload, route_table_reload, 0},
}};

}  // namespace

runtime::GuestFunctionRows route_loading_rows() { return kRouteLoadingRows; }

void report_path_point_outside_ram(std::uint32_t address) {
    // exchange sets the flag and returns its old value in one atomic step, so of several threads
    // arriving together one prints. track_path_nodes_load clears the flag again.
    if (g_path_point_reported.exchange(true)) return;
    std::printf("ROUTE_DATA_BOUNDED: a path point at 0x%08X lies outside RAM; it reads as the origin\n", address);
    std::fflush(stdout);
}

}  // namespace game
