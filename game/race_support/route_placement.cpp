// A vehicle is placed at a route point: at the race start the current route's first point (or
// a fixed start slot in the arena game types 4 and 6, or a chosen point of the main path), after
// a reset the position stored for it. From there it follows its driving route from the node
// nearest that point, each vehicle its own index of nodes further on so they do not stack.
// Vehicle indices and driving route numbers come from the records; those outside the six
// vehicles or the four routes place nothing.
#include "game/race_support/route_placement.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/ground_alignment.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Vehicle record fields of the computer driver's route state that the route placement sets.
namespace vehicle_route {
// Puts a vehicle at its place on the route and sets the driver state from which it goes on. The
// work is split between two records: a race record holds position, orientation and route numbers,
// and its vehicle number leads to the vehicle record with the driving route, node and entry.
// locate chooses the placement by mode and game type, then goes through nearest_node, which ends
// in route_reset, or through route_entry_set. vehicle_reset_to_track comes in from outside,
// reaches locate in mode 2 by a guest call, and then sets the vehicle's reset stage and state.
constexpr std::uint32_t kFollowDistance = 0x314;  // f32
constexpr std::uint32_t kFollowOffset = 0x318;    // f32
constexpr std::uint32_t kRouteEntry = 0x33A;      // s16
}  // namespace vehicle_route

constexpr std::uint32_t kRouteSearchMode = 0x8;
constexpr std::int32_t kArenaGameTypes[] = {4, 6};
constexpr float kResetAfter = 5.0f;

// The number is read as signed, so a negative one stays negative and is turned away by
// valid_vehicle.
std::int32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t race_record) {
    return mem_s16(rdram, race_record + race::kVehicleNumber);
}
bool valid_vehicle(std::int32_t index) { return index >= 0 && index < static_cast<std::int32_t>(kVehicleCount); }
// Check valid_vehicle before calling this or race_record_at: the cast to unsigned would turn -1
// into 4294967295.
std::uint32_t vehicle_at(std::int32_t index) { return vehicle_record(static_cast<std::uint32_t>(index)); }
std::uint32_t race_record_at(std::int32_t index) { return vehicle_race_record(static_cast<std::uint32_t>(index)); }
bool valid_list(std::int32_t list) { return list >= 0 && list < route_list::kRoutes; }

void set_placement(std::uint8_t* rdram, std::uint32_t r, PathPosition p) {
    write_f32(rdram, r + race::kReferencePosition, static_cast<float>(p.x));
    write_f32(rdram, r + race::kReferencePosition + 4, static_cast<float>(p.y));
    write_f32(rdram, r + race::kReferencePosition + 8, static_cast<float>(p.z));
}

// Starts the driver afresh at a given node. It writes the vehicle record alone; the race record r
// serves to find the vehicle, and the node is stored without a range check, so the caller must
// pass one that fits the driving route.
void route_reset(std::uint8_t* rdram, std::uint32_t r, std::int32_t node) {
    const std::int32_t index = vehicle_of(rdram, r);
    if (!valid_vehicle(index)) return;
    const std::uint32_t v = vehicle_at(index);
    write_s16(rdram, v + vehicle::kDriverRouteNode, node);
    // Replaces an entry left by route_entry_set, so a node chosen here does not stand beside an
    // older entry.
    write_s16(rdram, v + vehicle_route::kRouteEntry, -1);
    write_u32(rdram, v + vehicle::kDriverRaceClock, mem_u32(rdram, g_race_clock.address));
    write_f32(rdram, v + vehicle_route::kFollowDistance, 20.0f);
    write_f32(rdram, v + vehicle_route::kFollowOffset, 0.0f);
}

// The counterpart of route_reset: it sets the entry from the current route's anchor for this
// vehicle's driving route and leaves the node alone. Driving route 2 uses anchor slot
// kFirstRouteSlot + 2.
void route_entry_set(std::uint8_t* rdram, std::int32_t index) {
    if (!valid_vehicle(index)) return;
    const std::uint32_t v = vehicle_at(index);
    const std::int32_t list = mem_s16(rdram, v + vehicle::kDriverRoute);
    if (!valid_list(list)) return;
    const std::int32_t route = mem_s16(rdram, race_record_at(index) + race::kCurrentRoute);
    write_s16(rdram, v + vehicle_route::kRouteEntry, route_anchor(rdram, route, route_record::kFirstRouteSlot + list));
}

// Searches the part of the driving route that belongs to the current route record for the entry
// closest to a path point, then hands the result to route_reset. kCurrentRoute and kNextRoute must
// be up to date before the call, since they set the limits of the search.
void nearest_node(std::uint8_t* rdram, std::uint32_t r, std::int32_t node, std::int32_t point) {
    const std::int32_t index = vehicle_of(rdram, r);
    if (!valid_vehicle(index)) return;
    const std::int32_t list = mem_s16(rdram, vehicle_at(index) + vehicle::kDriverRoute);
    if (!valid_list(list)) return;
    const PathPosition target = node < 0 ? main_point(rdram, point) : node_point(rdram, node, point);
    const std::int32_t route = mem_s16(rdram, r + race::kCurrentRoute);
    const std::int32_t next_route = mem_s16(rdram, r + race::kNextRoute);
    const std::int32_t count = route_entry_count(rdram, list);
    const std::int32_t start = route_anchor(rdram, route, route_record::kFirstRouteSlot + list);
    // The search covers start up to, but not including, end. With anchors 40 and 55 for the
    // current and next route it looks at entries 40 to 54. When the next route has a lower number,
    // the lap wraps and the search runs to the end of the list.
    std::int32_t end =
        next_route < route ? count : route_anchor(rdram, next_route, route_record::kFirstRouteSlot + list);
    if (end > count) end = count;
    float best = mem_f32(rdram, kNearestNodeStart);
    // Entry 0 is the result when the range is empty or nothing lies closer than the starting
    // limit.
    std::int32_t found = 0;
    for (std::int32_t k = start < 0 ? 0 : start; k < end; ++k) {
        const PathPosition p = read_path_position(rdram, route_entry_address(rdram, list, k));
        const float dx = static_cast<float>(p.x) - static_cast<float>(target.x);
        const float dy = static_cast<float>(p.y) - static_cast<float>(target.y);
        const float dz = static_cast<float>(p.z) - static_cast<float>(target.z);
        // Distances are compared as squares, so no root is needed, and the starting limit is a
        // squared distance as well. The strict comparison keeps the earlier entry on a tie.
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
            best = d;
            found = k;
        }
    }
    // Vehicle 0 takes the nearest entry itself, vehicle 3 the one reached by three calls of
    // next_route_entry.
    for (std::int32_t n = 0; n < index; ++n) {
        found = next_route_entry(rdram, static_cast<std::int16_t>(found), static_cast<std::int16_t>(list));
    }
    route_reset(rdram, r, found);
}

// Mode 2 restores the stored position, mode 0 makes a new placement in one of three ways, and
// other modes change nothing. The mode 0 branches set the reset clock to 0, while mode 2 takes it
// from the last step clock.
void locate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t mode, std::uint32_t r) {
    if (mode == 2) {
        for (std::uint32_t i = 0; i < 12; i += 4) {
            write_u32(rdram, r + race::kReferencePosition + i, mem_u32(rdram, r + race::kPublishedPosition + i));
        }
        write_u32(rdram, r + race::kResetClock, mem_u32(rdram, r + race::kLastStepClock));
        return;
    }
    if (mode != 0) return;
    const std::int32_t index = vehicle_of(rdram, r);
    const std::uint32_t matrix = r + race::kTargetOrientation;
    const std::int32_t game_type = runtime::mem_s32(rdram, g_game_type.address);
    if ((mem_u32(rdram, g_game_mode.address) & kRouteSearchMode) != 0) {
        const std::int32_t point = mem_s16(rdram, g_route_point_index.address);
        align_to_ground(rdram, ctx, 1, point, -1, matrix);
        const std::int32_t count = route_record_count(rdram);
        // Goes down from the last record to the first whose main path anchor is not beyond the
        // point, which relies on anchors rising with the record number. With anchors 0, 30 and 70
        // and point 45, record 2 is passed over and record 1 chosen. If none qualifies, the route
        // numbers stay as they were.
        for (std::int32_t route = count - 1; route >= 0; --route) {
            if (route_anchor(rdram, route, route_record::kMainSlot) > point) continue;
            write_s16(rdram, r + race::kCurrentRoute, route);
            write_s16(rdram, r + race::kNextRoute, next_route_record(rdram, route));
            break;
        }
        // Has to follow the loop, because it reads the two route numbers just written.
        nearest_node(rdram, r, -1, point);
        if (valid_vehicle(index)) {
            const std::uint32_t v = vehicle_at(index);
            const std::int32_t list = mem_s16(rdram, v + vehicle::kDriverRoute);
            if (valid_list(list)) {
                // Reads back the node that nearest_node has just stored, so the vehicle stands on
                // its own spread-out entry and not on the shared main path point.
                set_placement(rdram, r,
                              read_path_position(
                                  rdram, route_entry_address(rdram, list,
                                                             runtime::mem_u16(rdram, v + vehicle::kDriverRouteNode))));
            }
        }
        write_f32(rdram, r + race::kResetClock, 0.0f);
        return;
    }
    if (game_type == kArenaGameTypes[0] || game_type == kArenaGameTypes[1]) {
        // Vehicles 1 and 2 trade places: 0, 1, 2 and 3 stand at records 0, 2, 1 and 3. Other
        // indices also get record 3.
        const std::int32_t slot = index == 0 ? 0 : index == 1 ? 2 : index == 2 ? 1 : 3;
        const std::uint32_t gate = route_record_address(slot);
        for (std::uint32_t i = 0; i < 12; i += 4) {
            write_u32(rdram, r + race::kReferencePosition + i, mem_u32(rdram, gate + route_record::kPosition + i));
        }
        // The identity supplies row1 as the upright axis (0, 1, 0); the other two rows are
        // replaced below.
        for (std::uint32_t i = 0; i < 36; i += 4) write_u32(rdram, matrix + i, mem_u32(rdram, kIdentityMatrix + i));
        const std::uint32_t row0 = matrix, row1 = matrix + 12, row2 = matrix + 24;
        // row2 is the record's direction reversed, with its height set to 0 so that the vehicle
        // stands level.
        write_f32(rdram, row2, -mem_f32(rdram, gate + route_record::kDirection));
        write_f32(rdram, row2 + 4, 0.0f);
        write_f32(rdram, row2 + 8, -mem_f32(rdram, gate + route_record::kDirection + 8));
        runtime::GuestCall(rdram, ctx).u32(row2).call(routine::vec3_normalize_in_place);
        const auto at = [rdram](std::uint32_t row, std::uint32_t i) { return mem_f32(rdram, row + 4 * i); };
        // row0 is row1 x row2, which for an upright row1 comes to (z, 0, -x) of row2. A direction
        // of (0, 0, 1) gives row2 = (0, 0, -1) and row0 = (-1, 0, 0). row2 must be final before
        // this is worked out.
        const float cross[3] = {at(row1, 1) * at(row2, 2) - at(row1, 2) * at(row2, 1),
                                at(row1, 2) * at(row2, 0) - at(row1, 0) * at(row2, 2),
                                at(row1, 0) * at(row2, 1) - at(row1, 1) * at(row2, 0)};
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, row0 + 4 * i, cross[i]);
        runtime::GuestCall(rdram, ctx).u32(row0).call(routine::vec3_normalize_in_place);
        route_entry_set(rdram, index);
        write_f32(rdram, r + race::kResetClock, 0.0f);
        return;
    }
    const std::int32_t point = route_anchor(rdram, mem_s16(rdram, r + race::kCurrentRoute), route_record::kMainSlot);
    set_placement(rdram, r, main_point(rdram, point));
    align_to_ground(rdram, ctx, 1, point, -1, matrix);
    route_entry_set(rdram, index);
    write_f32(rdram, r + race::kResetClock, 0.0f);
}

}  // namespace

void vehicle_route_locate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    locate(rdram, ctx, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)), runtime::arg_u32(rdram, ctx, 1));
}

void vehicle_reset_to_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The index is a 16-bit argument, so the upper half of the register is dropped and the sign
    // taken from bit 15.
    const auto index = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const std::uint32_t flag = runtime::arg_u32(rdram, ctx, 1);
    // Nothing is reset during the first 5 units of the race clock. The index is tested first
    // because the record addresses below depend on it.
    if (!valid_vehicle(index) || mem_f32(rdram, g_race_clock.address) < kResetAfter) return;
    const std::int32_t game_type = runtime::mem_s32(rdram, g_game_type.address);
    if (game_type == kArenaGameTypes[0]) {
        runtime::GuestCall(rdram, ctx).s32(index).call(routine::vehicle_event_record_reset);
    } else if (game_type == kArenaGameTypes[1]) {
        runtime::GuestCall(rdram, ctx).s32(index).call(routine::overlay_b_vehicle_reset);
    }
    // Goes through the guest routine instead of calling locate directly. Mode 2 keeps the vehicle
    // where it was last published; our vehicle_route_locate reads the first two arguments and
    // leaves the third unused.
    runtime::GuestCall(rdram, ctx).s32(2).u32(race_record_at(index)).u32(1).call(routine::vehicle_route_locate);
    const std::uint32_t v = vehicle_at(index);
    runtime::write_u8(rdram, v + vehicle::kResetStage, 2);
    // The state becomes 0 when both the skip byte and the flag are nonzero, and 255 in the other
    // three cases.
    const bool hold = runtime::mem_u8(rdram, g_race_skip_ready_test.address) == 0 || flag == 0;
    runtime::write_u8(rdram, v + vehicle::kState, hold ? 255 : 0);
}

void vehicle_route_nearest_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    nearest_node(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                 runtime::arg_s32(rdram, ctx, 2));
}

void vehicle_route_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    route_reset(rdram, runtime::arg_u32(rdram, ctx, 0), static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)));
}

void vehicle_route_entry_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    route_entry_set(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)));
}

namespace {

// The row count is part of the type and has to grow with the list. vehicle_route_locate must stay
// in it for the guest call in vehicle_reset_to_track to reach the function above.
constexpr std::array<runtime::GuestFunctionRow, 5> kRoutePlacementRows{{
    {routine::vehicle_route_entry_set, vehicle_route_entry_set, 0},
    {routine::vehicle_route_reset, vehicle_route_reset, 0},
    {routine::vehicle_route_nearest_node, vehicle_route_nearest_node, 0},
    {routine::vehicle_route_locate, vehicle_route_locate, 0},
    {routine::vehicle_reset_to_track, vehicle_reset_to_track, 0},
}};

}  // namespace

runtime::GuestFunctionRows route_placement_rows() { return kRoutePlacementRows; }

}  // namespace game
