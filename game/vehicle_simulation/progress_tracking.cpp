// The search for a vehicle's nearest path point is incremental: normally five main-path points
// from where it was last frame; a vehicle that has left that neighbourhood gets wider scans,
// each stopping early at a point near enough. A point found on a side path is projected onto
// the main path so that every vehicle is measured on one scale, and only a point inside the
// vehicle's current route section moves its progress: a vehicle driving backwards past the
// section's start keeps its last progress until it is back.
//
// A tracked position outside the path (never written so) or path data outside guest RAM would
// send the scans through memory that is not the path: such a vehicle keeps its position and
// progress, with one record.
#include "game/vehicle_simulation/progress_tracking.h"

#include <algorithm>
#include <cstdio>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/path_projection.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kQuickPoints = 5;

// Drops the fraction, then keeps the low 16 bits: -3.7 gives -3, while 40000 wraps to -25536.
std::int32_t to_s16(float value) {
    return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

// All five are compared with squared distances. Up to near or near_side a wide scan may stop;
// above lost the wide scans run; above tracked the progress is left alone; start is the first best
// value to beat.
struct Thresholds {
    float near, near_side, lost, tracked, start;
};

// Keeps the best point offered so far, with node -1 meaning the main path. If no point beats the
// starting distance, the result stays at main point 0.
struct Search {
    const std::uint8_t* rdram;
    PathPosition p;
    float best;
    std::int32_t node = -1, point = 0;

    // The distance stays squared, which is enough for comparing and saves a square root.
    float distance(PathPosition q) const {
        const auto dx = static_cast<float>(q.x - p.x);
        const auto dy = static_cast<float>(q.y - p.y);
        const auto dz = static_cast<float>(q.z - p.z);
        return dx * dx + dy * dy + dz * dz;
    }
    // True when the candidate became the best.
    bool offer(std::int32_t n, std::int32_t k) {
        const float d = distance(n < 0 ? main_point(rdram, k) : node_point(rdram, n, k));
        // Only a strictly nearer point wins, so at equal distance the point offered first is kept
        // and the order of the scans matters.
        if (!(d < best)) return false;
        best = d;
        node = n;
        point = k;
        return true;
    }
    // The starting point is the first of the five. The next ones come from path_step and not from
    // k + 1, so the path itself decides what follows its last point.
    void five_main_from(std::int32_t k) {
        for (std::int32_t i = 0; i < kQuickPoints; ++i) {
            offer(-1, k);
            k = path_step(rdram, -1, k).point;
        }
    }
};

// The record count comes from route data, so an index is also held below the table's fixed size.
bool valid_record(const std::uint8_t* rdram, std::int32_t record) {
    return record >= 0 && record < route_table::kMaxRecords && record < route_record_count(rdram);
}

float section_length(const std::uint8_t* rdram, std::int32_t record) {
    return mem_f32(rdram, route_record_address(record) + route_record::kLength);
}

// The tracked position must lie on the path before the scans start from it.
bool tracked_on_path(const std::uint8_t* rdram, std::uint32_t v) {
    const std::int32_t count = main_point_count(rdram);
    const std::int32_t node = mem_s16(rdram, v + vehicle::kTrackedNode);
    const std::int32_t point = mem_s16(rdram, v + vehicle::kTrackedPoint);
    const std::int32_t main = mem_s16(rdram, v + vehicle::kTrackedMainPoint);
    // The main point is checked for a vehicle on a side path too, because every search begins from
    // it.
    if (main < 0 || main >= count) return false;
    if (node < 0) return point >= 0 && point < count;
    return node < path_node_count(rdram) && node < path_header::kMaxNodes && point >= 0 &&
           point < mem_u16(rdram, path_node_address(rdram, node) + path_node::kPointCount);
}

// Finds the nearest point, stores it as the start of the next search, then converts it to a main
// path point and adds up the progress. Each return on the way leaves the later fields at their
// last values.
void track(std::uint8_t* rdram, GuestCpuContext* ctx, const Thresholds& t, std::uint32_t vehicle_index) {
    const std::uint32_t r = vehicle_race_record(vehicle_index);
    const std::uint32_t v = vehicle_record(vehicle_index);
    const std::int32_t current = mem_s16(rdram, r + race::kCurrentRoute);
    const std::int32_t next = mem_s16(rdram, r + race::kNextRoute);
    const std::int32_t count = main_point_count(rdram);
    if (!tracked_on_path(rdram, v) || !valid_record(rdram, current) || !valid_record(rdram, next)) {
        std::printf("ROUTE_DATA_BOUNDED: vehicle %u's tracked position or route section lies off the path\n",
                    vehicle_index);
        return;
    }
    // The live position is cut to whole 16-bit units for the search; the exact floats are used
    // again for the distance along the path.
    Search s{rdram,
             {static_cast<std::int16_t>(to_s16(mem_f32(rdram, r + race::kLivePosition))),
              static_cast<std::int16_t>(to_s16(mem_f32(rdram, r + race::kLivePosition + 4))),
              static_cast<std::int16_t>(to_s16(mem_f32(rdram, r + race::kLivePosition + 8)))},
             t.start};
    const std::int32_t tracked_node = mem_s16(rdram, v + vehicle::kTrackedNode);
    const std::int32_t tracked_point = mem_s16(rdram, v + vehicle::kTrackedPoint);
    const std::int32_t tracked_main = mem_s16(rdram, v + vehicle::kTrackedMainPoint);
    s.five_main_from(tracked_main);
    if (s.best > t.near) {
        if (tracked_node < 0) {
            // When both tracked points are the same, these five points have just been tried.
            if (tracked_point != tracked_main) s.five_main_from(tracked_point);
        } else {
            const std::int32_t last =
                mem_u16(rdram, path_node_address(rdram, tracked_node) + path_node::kPointCount) - 1;
            // A side path scan ends at the path's last point and does not wrap round.
            for (std::int32_t k = tracked_point; k <= last && k < tracked_point + kQuickPoints; ++k) {
                s.offer(tracked_node, k);
            }
        }
    }
    const std::int32_t from = route_anchor(rdram, current, route_record::kMainSlot);
    // The section runs from its own anchor up to the next one's. When the route loops back, say
    // from section 7 to 0, the next anchor lies behind, so the section ends with the path.
    const std::int32_t to = next < current ? count : route_anchor(rdram, next, route_record::kMainSlot);
    // The wide scans go from likely to unlikely: the current section, then the side paths, then
    // the whole main path. Once one stops on a near point, the later ones do not run.
    if (s.best > t.lost) {
        bool stopped = false;
        for (std::int32_t k = std::max(from, 0); k < std::min(to, count) && !stopped; ++k) {
            // The offer stands on the left so that it is made for each point; the scan stops only
            // at a point that has just become the best.
            stopped = s.offer(-1, k) && s.best <= t.near;
        }
        for (std::int32_t n = 0; n < std::min(path_node_count(rdram), path_header::kMaxNodes) && !stopped; ++n) {
            const std::uint32_t at = path_node_address(rdram, n);
            if (mem_u8(rdram, at + path_node::kKind) == path_node::kKindDetached) continue;
            const std::int32_t n_points = mem_u16(rdram, at + path_node::kPointCount);
            for (std::int32_t k = 0; k < n_points && !stopped; ++k) stopped = s.offer(n, k) && s.best <= t.near_side;
        }
        for (std::int32_t i = 0; i < count && !stopped; ++i) {
            // Starts at the tracked main point and wraps once round the path: with 100 points and
            // a start of 95, step 7 tries point 2.
            const std::int32_t k = tracked_main + i < count ? tracked_main + i : tracked_main + i - count;
            stopped = s.offer(-1, k) && s.best <= t.near;
        }
    }
    // These are stored even when the best point is too far for progress, so the next search can
    // begin near the vehicle.
    write_s16(rdram, v + vehicle::kTrackedNode, s.node);
    write_s16(rdram, v + vehicle::kTrackedPoint, s.point);
    if (s.best > t.tracked) return;
    std::int32_t q = s.point;
    if (s.node >= 0) {
        // On failure the projection leaves the last position it reached; that one is taken.
        PathStep projected{};
        project_path_position(rdram, s.node, s.point, false, projected);
        q = projected.point;
    }
    // The end is exclusive, since that point belongs to the next section. Returning here keeps the
    // tracked main point, from which the next quick scan starts.
    if (q < from || q >= to) return;
    write_s16(rdram, v + vehicle::kTrackedMainPoint, q);

    // Stays 0 on a side path, where progress moves from one projected point to the next.
    float along = 0.0f;
    if (s.node < 0) {
        const PathPosition here = main_point(rdram, q);
        const PathPosition ahead = main_point(rdram, path_step(rdram, -1, q).point);
        runtime::GuestStackFrame direction(ctx, 12);
        runtime::write_f32(rdram, direction.address(), static_cast<float>(ahead.x - here.x));
        // Height is left out, so only horizontal movement counts. The routine gets the guest
        // address of these three floats and its result is read back from the same place.
        runtime::write_f32(rdram, direction.address(4), 0.0f);
        runtime::write_f32(rdram, direction.address(8), static_cast<float>(ahead.z - here.z));
        GuestCall(rdram, ctx).u32(direction.address()).call(routine::vec3_normalize_safe);
        // This projects the vehicle's offset from q onto the path direction. With q at x 100, the
        // next point at x 200 and the vehicle at x 130, it gives 30; behind q it is negative.
        along = (mem_f32(rdram, r + race::kLivePosition) - static_cast<float>(here.x)) *
                    mem_f32(rdram, direction.address()) +
                (mem_f32(rdram, r + race::kLivePosition + 8) - static_cast<float>(here.z)) *
                    mem_f32(rdram, direction.address(8));
    }

    const std::int32_t lap_line = mem_s16(rdram, g_route_table_data.address + route_table::kLapLine);
    const std::int32_t loop_back = route_loop_back(rdram);
    const std::int32_t records = std::min(route_record_count(rdram), route_table::kMaxRecords);
    const std::int32_t laps = mem_s8(rdram, r + race::kLaps);
    float progress = 0.0f;
    // From the first lap on, progress is the full laps done, the distance to the lap line and the
    // sections since that line. Before that it is the sections from the start of the route.
    if (laps > 0) {
        progress = mem_f32(rdram, g_lap_length.address) * static_cast<float>(laps - 1) +
                   mem_f32(rdram, g_lap_line_distance.address);
        const std::int32_t end = current < lap_line ? records : current;
        for (std::int32_t k = std::max(lap_line, 0); k < end; ++k) progress += section_length(rdram, k);
        if (current < lap_line) {
            for (std::int32_t k = std::max(loop_back, 0); k < current; ++k) progress += section_length(rdram, k);
        }
    } else {
        for (std::int32_t k = 0; k < current; ++k) progress += section_length(rdram, k);
    }
    // The sections so far reach the current anchor; this adds the way from there to q, and along
    // the rest to the vehicle.
    progress += main_path_distance(rdram, route_anchor(rdram, current, route_record::kMainSlot), q);
    progress += along;
    runtime::write_f32(rdram, v + vehicle::kProgress, progress);
}

}  // namespace

void vehicles_progress_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!path_points_in_ram(rdram)) {
        std::printf("ROUTE_DATA_BOUNDED: the path's points lie outside RAM; no progress is tracked\n");
        return;
    }
    // The thresholds are read once, so every vehicle in this update is measured with the same
    // values.
    const Thresholds t{mem_f32(rdram, kProgressNear), mem_f32(rdram, kProgressNearSide), mem_f32(rdram, kProgressLost),
                       mem_f32(rdram, kProgressTracked), mem_f32(rdram, kProgressSearchStart)};
    const std::int32_t records = std::clamp<std::int32_t>(mem_s8(rdram, g_race_record_count.address), 0,
                                                          static_cast<std::int32_t>(kVehicleCount));
    for (std::int32_t i = 0; i < records; ++i) {
        // The loop counts race records, but the vehicle number stored in each one selects what is
        // tracked, so it needs its own range check.
        const std::int32_t v =
            mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(i)) + race::kVehicleNumber);
        if (v < 0 || static_cast<std::uint32_t>(v) >= kVehicleCount) continue;
        if (GuestCall(rdram, ctx).s32(v).call(routine::vehicle_ready_test) == 0) continue;
        // Only the value 1 stops tracking, which keeps a finished vehicle's last progress; other
        // nonzero values are still tracked.
        if (mem_s8(rdram, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kFinished) == 1) continue;
        track(rdram, ctx, t, static_cast<std::uint32_t>(v));
    }
}

namespace {

constexpr runtime::GuestFunctionRow kProgressTrackingRows[] = {
    {routine::vehicles_progress_update, vehicles_progress_update, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_tracking_rows() { return kProgressTrackingRows; }

}  // namespace game
