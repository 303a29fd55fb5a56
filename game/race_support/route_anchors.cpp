// A gate is a point, a horizontal direction and a squared radius. A path passes through it
// between two consecutive points within the radius that lie on opposite sides of the gate
// line; the later of the two is the anchor. Paths that never pass through a gate still need an
// anchor on the main path and the driving routes (their nearest point), while a side path
// simply has none there (-1). The section times are a rough estimate from driving route 0's
// speed ratings, used to pace the computer drivers and the start.
#include "game/race_support/route_anchors.h"

#include <array>
#include <cstdio>

#include "game/race_support/path_walking.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Finds where each path meets each gate and derives distances and times from the result, all of it
// read from and written to the route table in guest memory. compute_route_anchors fills the anchor
// slots through the three anchor searches and then has compute_lengths measure the sections
// between the main-path anchors. compute_section_times reads the stored anchors of driving route
// 0, so those must be up to date before it runs. The guest entry points at the end only unpack
// arguments and pass results back.
struct Gate {
    float x, z, direction_x, direction_z, radius;

    // Only x and z are taken, so height plays no part in any gate test. The radius is stored
    // squared and is compared directly with distance_squared, with no square root.
    static Gate of(const std::uint8_t* rdram, std::int32_t record) {
        const std::uint32_t address = route_record_address(record);
        return {
            mem_f32(rdram, address + route_record::kPosition), mem_f32(rdram, address + route_record::kPosition + 8),
            mem_f32(rdram, address + route_record::kDirection), mem_f32(rdram, address + route_record::kDirection + 8),
            static_cast<float>(runtime::mem_s32(rdram, address + route_record::kRadius))};
    }
    float distance_squared(std::int16_t px, std::int16_t pz) const {
        const float dx = static_cast<float>(px) - x;
        const float dz = static_cast<float>(pz) - z;
        return dx * dx + dz * dz;
    }
    // A point exactly on the gate line is on the positive side.
    int side(std::int16_t px, std::int16_t pz) const {
        const float along = (static_cast<float>(px) - x) * direction_x + (static_cast<float>(pz) - z) * direction_z;
        return along < 0.0f ? -1 : 1;
    }
};

// The crossing of a closed path (points 0..count-1, then point 0 again), else its nearest point.
template <typename PointAt>
std::int16_t closed_path_anchor(const Gate& gate, std::int32_t count, float start_distance, PointAt point_at) {
    // An empty path yields 0, which a caller cannot tell from a real anchor at point 0.
    if (count <= 0) return 0;
    float best = start_distance;
    std::int32_t nearest = 0;
    float previous_distance = 0.0f;
    int previous_side = 0;
    // One visit more than there are points brings point 0 round again, so the closing edge is
    // tested too. With count 4 the visits are 0, 1, 2, 3, 0, and a crossing between 3 and 0 gives
    // anchor 0.
    for (std::int32_t visit = 0; visit <= count; ++visit) {
        const std::int32_t j = visit == count ? 0 : visit;
        const PathPosition p = point_at(j);
        const float d = gate.distance_squared(p.x, p.z);
        const int s = gate.side(p.x, p.z);
        // The strict comparison keeps the first of equally near points. If no point is nearer than
        // start_distance, nearest stays 0.
        if (d < best) {
            best = d;
            nearest = j;
        }
        // The first visit has no predecessor, so it can never count as a crossing. The search ends
        // at the first crossing, even if a later one lies closer to the gate.
        if (visit > 0 && d <= gate.radius && previous_distance <= gate.radius && s != previous_side) {
            return static_cast<std::int16_t>(j);
        }
        previous_distance = d;
        previous_side = s;
    }
    return static_cast<std::int16_t>(nearest);
}

std::int32_t lap_line(const std::uint8_t* rdram) {
    return mem_s16(rdram, g_route_table_data.address + route_table::kLapLine);
}

// Drops the fraction toward zero, then keeps the low 16 bits: 7.9 becomes 7 and -7.9 becomes -7.
std::int16_t truncate_s16(float value) {
    return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

// Needs the main-path anchors of all records, since each length runs from a record's anchor to
// that of its successor.
void compute_lengths(std::uint8_t* rdram) {
    const std::int32_t count = route_record_count(rdram);
    const std::int32_t loop_back = route_loop_back(rdram);
    const std::int32_t lap = lap_line(rdram);
    float lap_line_distance = 0.0f;
    float lap_length = 0.0f;
    bool passed = false;
    for (std::int32_t r = 0; r < count; ++r) {
        const std::int32_t next = next_route_record(rdram, r);
        const float length = main_path_distance(rdram, route_anchor(rdram, r, route_record::kMainSlot),
                                                route_anchor(rdram, next, route_record::kMainSlot));
        runtime::write_f32(rdram, route_record_address(r) + route_record::kLength, length);
        if (r > 0 && r == lap) passed = true;
        if (!passed) lap_line_distance += length;
        if (r >= loop_back) lap_length += length;
    }
    runtime::write_f32(rdram, g_lap_line_distance.address, lap_line_distance);
    runtime::write_f32(rdram, g_lap_length.address, lap_length);
}

// Walks the sections from `first`, one after the other, until the lap-line record comes next.
// A table whose lap line is not on the loop never gets there: the walk stops after visiting every
// record once, with one record of the fault.
template <typename Visit>
bool walk_to_lap_line(const std::uint8_t* rdram, std::int32_t first, Visit visit) {
    const std::int32_t lap = lap_line(rdram);
    const std::int32_t count = route_record_count(rdram);
    std::int32_t m = first;
    for (std::int32_t steps = 0; steps < count; ++steps) {
        if (m < 0 || m >= count) break;
        // The visit comes before the test on the successor, so a walk that starts at the lap line
        // goes round the whole loop instead of ending at once. Visits made before a failed walk
        // keep their effects.
        visit(m);
        const std::int32_t next = next_route_record(rdram, m);
        if (next == lap) return true;
        m = next;
    }
    std::printf("ROUTE_DATA_BOUNDED: section walk from record %d never reaches the lap-line record %d\n", first, lap);
    return false;
}

// Estimates section times along driving route 0. The entry count and speed scale are read once, at
// construction, so a timer must not outlive a change to either.
class SectionTimer {
public:
    explicit SectionTimer(const std::uint8_t* rdram)
        : rdram_(rdram), entries_(route_entry_count(rdram, 0)), scale_(mem_f32(rdram, kRouteSpeedScale)) {}

    std::int16_t time_of(std::int32_t m) const {
        const std::int32_t next = next_route_record(rdram_, m);
        const std::int32_t start = route_anchor(rdram_, m, route_record::kFirstRouteSlot);
        // A successor with a lower index means the circuit wraps, and the section then runs to the
        // route's last entry.
        const std::int32_t end =
            next < m ? entries_ - 1 : route_anchor(rdram_, next, route_record::kFirstRouteSlot) - 1;
        float t = 0.0f;
        // Entries past the route's end do not exist; the sum stops at its last entry.
        const std::int32_t last = entries_ - 1;
        for (std::int32_t e = start < 0 ? 0 : start; e < end && e < last; ++e) t += segment(e, e + 1);
        // The last segment leads out of the section. With start 5 and the next anchor at 9, end is
        // 8: the loop adds 5-6, 6-7 and 7-8, and this step adds 8 to its successor. If both gates
        // share anchor 5, end is 4, the loop adds nothing and only the segment leaving 5 counts.
        std::int32_t e = start > end ? start : end;
        if (e > last) e = last;
        if (e >= 0) t += segment(e, next_route_entry(rdram_, static_cast<std::int16_t>(e), 0));
        return truncate_s16(t);
    }

private:
    // The rating of the entry being left sets the speed for the whole segment. The differences are
    // taken as int, so two s16 coordinates cannot overflow.
    float segment(std::int32_t from, std::int32_t to) const {
        const std::uint32_t a = route_entry_address(rdram_, 0, from);
        const PathPosition p = read_path_position(rdram_, a);
        const PathPosition q = read_path_position(rdram_, route_entry_address(rdram_, 0, to));
        const auto dx = static_cast<float>(q.x - p.x);
        const auto dy = static_cast<float>(q.y - p.y);
        const auto dz = static_cast<float>(q.z - p.z);
        const float length = guest_sqrtf(dx * dx + dy * dy + dz * dz);
        return length / (scale_ * static_cast<float>(mem_u8(rdram_, a + route_list::kNodeSpeed)));
    }

    const std::uint8_t* rdram_;
    std::int32_t entries_;
    float scale_;
};

}  // namespace

std::int16_t main_path_anchor(const std::uint8_t* rdram, std::int32_t record) {
    return closed_path_anchor(Gate::of(rdram, record), main_point_count(rdram),
                              mem_f32(rdram, kMainAnchorStartDistance),
                              [rdram](std::int32_t j) { return main_point(rdram, j); });
}

std::int16_t driving_route_anchor(const std::uint8_t* rdram, std::int32_t record, std::int32_t route) {
    return closed_path_anchor(
        Gate::of(rdram, record), route_entry_count(rdram, route), mem_f32(rdram, kRouteAnchorStartDistance),
        [rdram, route](std::int32_t j) { return read_path_position(rdram, route_entry_address(rdram, route, j)); });
}

// Treats the node as an open path: there is no closing edge and no nearest-point fallback. Points
// outside the radius are skipped without clearing the reference side, so the two sides need not be
// on neighbouring points: point 3 on one side, 4 outside and 5 on the other gives 5.
std::int16_t path_node_anchor(const std::uint8_t* rdram, std::int32_t node, std::int32_t record) {
    // compute_route_anchors asks for all node slots, however many nodes the track has, so the
    // surplus ones end here with -1.
    if (node >= path_node_count(rdram) || node < 0) return -1;
    const std::uint32_t address = path_node_address(rdram, node);
    if (mem_u8(rdram, address + path_node::kKind) == path_node::kKindDetached) return record == 0 ? 0 : -1;
    const Gate gate = Gate::of(rdram, record);
    const std::int32_t count = runtime::mem_u16(rdram, address + path_node::kPointCount);
    int reference = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const PathPosition p = node_point(rdram, node, j);
        if (gate.distance_squared(p.x, p.z) > gate.radius) continue;
        const int s = gate.side(p.x, p.z);
        if (reference == 0) {
            reference = s;
        } else if (s != reference) {
            return static_cast<std::int16_t>(j);
        }
    }
    return -1;
}

// A negative slot selects everything, 0 selects the main path together with all path nodes, and
// any other value just that slot. Slot 7, for example, refreshes only node 2. The lengths are
// recomputed in each case, after all records have their anchors.
void compute_route_anchors(std::uint8_t* rdram, std::int32_t slot) {
    const std::int32_t count = route_record_count(rdram);
    for (std::int32_t r = 0; r < count; ++r) {
        for (std::int32_t s = 0; s < route_record::kAnchorCount; ++s) {
            const bool main_or_node = s == route_record::kMainSlot || s >= route_record::kFirstNodeSlot;
            if (slot >= 0 && (slot == 0 ? !main_or_node : s != slot)) continue;
            std::int16_t anchor;
            if (s == route_record::kMainSlot) {
                anchor = main_path_anchor(rdram, r);
            } else if (s < route_record::kFirstNodeSlot) {
                anchor = driving_route_anchor(rdram, r, s - route_record::kFirstRouteSlot);
            } else {
                anchor = path_node_anchor(rdram, s - route_record::kFirstNodeSlot, r);
            }
            write_s16(rdram, route_anchor_address(r, s), anchor);
        }
    }
    compute_lengths(rdram);
}

void compute_section_times(std::uint8_t* rdram) {
    const std::uint32_t table = g_route_table_data.address;
    if (route_record_count(rdram) <= 0 || route_entry_count(rdram, 0) == 0) return;
    const SectionTimer timer(rdram);
    const auto store = [rdram, &timer](std::uint32_t field) {
        return [rdram, &timer, field](std::int32_t m) {
            write_s16(rdram, route_record_address(m) + field, timer.time_of(m));
        };
    };
    const std::int32_t lap = lap_line(rdram);
    const std::int32_t arming = mem_s16(rdram, table + route_table::kArming);
    // Any walk that fails ends the computation, leaving the start time and the bonus unapplied.
    if (!walk_to_lap_line(rdram, arming, store(route_record::kFirstPassTime))) return;
    if (arming != 0 && !walk_to_lap_line(rdram, lap, store(route_record::kFirstPassTime))) return;
    if (!walk_to_lap_line(rdram, lap, store(route_record::kLapPassTime))) return;

    // Starts from record 0's first-pass time plus 10, then adds a thirtieth of the lap total. With
    // 120 for record 0 and a lap total of 900, it goes from 130 to 160.
    write_s16(rdram, table + route_table::kStartTime,
              mem_s16(rdram, route_record_address(0) + route_record::kFirstPassTime) + 10);
    float sum = 0.0f;
    // The sum must be complete before the lap line's own time is raised below, or the bonus would
    // feed into itself.
    walk_to_lap_line(rdram, lap, [rdram, &sum](std::int32_t m) {
        sum += static_cast<float>(mem_s16(rdram, route_record_address(m) + route_record::kLapPassTime));
    });
    const float bonus = sum / 30.0f;
    write_s16(rdram, table + route_table::kStartTime,
              truncate_s16(static_cast<float>(mem_s16(rdram, table + route_table::kStartTime)) + bonus));
    const std::uint32_t lap_time = route_record_address(lap) + route_record::kLapPassTime;
    write_s16(rdram, lap_time, truncate_s16(static_cast<float>(mem_s16(rdram, lap_time)) + bonus));
}

void route_anchors_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    compute_route_anchors(rdram, runtime::arg_s32(rdram, ctx, 0));
}

void route_anchor_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The record is the low half of the argument, sign-extended.
    runtime::return_s32(ctx, main_path_anchor(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0))));
}

void route_anchor_route(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, driving_route_anchor(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
                                                  static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))));
}

// The node comes first and the record second, the reverse of route_anchor_route, where the record
// leads.
void route_anchor_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, path_node_anchor(rdram, static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)),
                                              static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1))));
}

void route_section_times_compute(std::uint8_t* rdram, runtime::GuestCpuContext*) { compute_section_times(rdram); }

namespace {

constexpr std::array<runtime::GuestFunctionRow, 5> kRouteAnchorRows{{
    {routine::route_section_times_compute, route_section_times_compute, 0x398},
    {routine::route_anchor_route, route_anchor_route, 0x1B4},
    {routine::route_anchor_node, route_anchor_node, 0x1B0},
    {routine::route_anchor_main, route_anchor_main, 0x1A8},
    {routine::route_anchors_compute, route_anchors_compute, 0x2DC},
}};

}  // namespace

runtime::GuestFunctionRows route_anchor_rows() { return kRouteAnchorRows; }

}  // namespace game
