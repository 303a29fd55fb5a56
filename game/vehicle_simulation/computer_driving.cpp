// A computer driver keeps to one of the track's four driving routes: it tracks the route node
// it last passed by projecting its position on the segment ahead, aims at the point 80 along
// the route, slows for the route's speed ratings, for being off the line, for vehicles and
// objects close ahead, and steers by the angle of the aim. Only one driver re-chooses its route
// per half second, in turn, by how well each route fits its position, speed and heading, so the
// searches never pile up in one step. A segment of zero length gives the driver no direction to
// take a fraction of: it counts as the segment's start, so no non-finite value reaches the
// pedals and stays there.
#include "game/vehicle_simulation/computer_driving.h"

#include <array>
#include <cmath>

#include "game/core_services/arctangent.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace dc = driver_constants;
namespace dr = driver_record;

constexpr std::uint32_t kVec3Size = 12;
constexpr float kAimAhead = 80.0f;
// Limit of the quadratic slowdown for being off the line; beyond it a fixed factor applies.
constexpr float kFarOffset = 80.0f;
// Floor for the route's desired speed, applied before traffic and difficulty change it further.
constexpr float kLeastDesired = 28.0f;
constexpr std::int8_t kCoastingDifficulty = 2;
constexpr std::uint8_t kCoastSurface = 40;
// Offsets into the race record of two bytes that are compared with kCoastSurface.
constexpr std::uint32_t kSteeredWheelState0 = 0x488;
constexpr std::uint32_t kSteeredWheelState1 = 0x4E4;
// Compared with the throttle before it is clamped, which is the only moment it can be negative.
constexpr float kBrakeOvershoot = -0.75f;
constexpr float kStuckSeconds = 1.0f;
// The time test for being stuck leaves out nodes up to this one; the distance test does not.
constexpr std::int16_t kStuckNode = 10;
constexpr float kLostDistance = 100.0f;
constexpr float kChoiceInterval = 0.5f;
// Compared with a squared distance, so the reach is 20.
constexpr float kChoiceReachSquared = 400.0f;
constexpr float kChoiceLineDistance = 10.0f;
// Nodes searched to each side of the expected one, so a search looks at 11 nodes or more.
constexpr std::int16_t kLeastWindow = 5;
constexpr float kStoppedDesired = 100.0f;
constexpr float kPlayerNearSide = 60.0f;
constexpr float kPlayerNearAhead = 200.0f;
constexpr float kLaneHalfWidth = 8.0f;
constexpr float kTrafficClose = 20.0f;
constexpr float kTrafficFar = 100.0f;
constexpr std::uint32_t kObjectRecordSize = 64;
constexpr std::uint32_t kObjectPosition = 0x28;
constexpr float kObjectFar = 225.0f;
constexpr float kObjectNear = 125.0f;
constexpr float kObjectHalfWidth = 14.0f;
constexpr float kObjectNearFactor = 0.75f;
// Upper bound on the object loop, whatever count the guest memory holds.
constexpr std::uint32_t kMostObjects = 1024;
constexpr std::int16_t kWarningX = 80;
constexpr std::int16_t kWarningY = 160;
constexpr std::uint32_t kWarningColour = 5;

// A route node unpacked from its 16-bit coordinates. The rating is unsigned and is scaled to a
// speed differently by each user; the kind selects how guest_driver_traffic_adjust shapes the aim.
struct Node {
    float x, y, z;
    std::uint8_t rating;
    std::int8_t kind;
};

Node node(const std::uint8_t* rdram, std::int32_t route, std::int32_t index) {
    const std::uint32_t address = route_entry_address(rdram, route, index);
    return {static_cast<float>(mem_s16(rdram, address)), static_cast<float>(mem_s16(rdram, address + 2)),
            static_cast<float>(mem_s16(rdram, address + 4)), mem_u8(rdram, address + route_list::kNodeSpeed),
            mem_s8(rdram, address + route_list::kNodeSteer)};
}

// Asks the guest routine for the following node, so the wrap at the end of a route is decided
// there and not by adding 1 here.
std::int16_t next_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t index, std::int32_t route) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).s32(index).s32(route).call(routine::path_next_node));
}

std::int16_t previous_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t index, std::int32_t route) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).s32(index).s32(route).call(routine::route_node_prev));
}

float clamp_unit(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Turns a world vector into the vehicle's axes, where x is to the side and z is ahead. It only
// rotates: callers subtract the vehicle's position first. The vector goes through the guest stack
// because the transform works on guest addresses.
Vec3 to_vehicle_frame(std::uint8_t* rdram, GuestCpuContext* ctx, const Vec3& world, std::uint32_t r) {
    GuestStackFrame frame(ctx, 2 * kVec3Size);
    write_vec3(rdram, frame.address(), world);
    guest_vec3_transform_mat3(rdram, frame.address(), frame.address(kVec3Size), r + race::kPublishedOrientation);
    return read_vec3(rdram, frame.address(kVec3Size));
}

// Distances to other vehicles, objects and the aim use published positions on both sides. The
// progress along the route uses the live position instead.
Vec3 published(const std::uint8_t* rdram, std::uint32_t r) { return read_vec3(rdram, r + race::kPublishedPosition); }

Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float route_clock(const std::uint8_t* rdram) { return mem_f32(rdram, g_race_clock.address); }

// The turn of the route choice passes on to the next computer driver that the computer
// schedule steps, once per half second of race clock.
bool take_choice_turn(std::uint8_t* rdram, std::int16_t u) {
    std::int32_t k = mem_s16(rdram, g_route_choice_turn.address);
    const std::int32_t count = mem_s16(rdram, g_cpu_driver_count.address);
    const auto listed = [&](std::int32_t i) {
        return mem_s16(rdram, g_cpu_driver_list.address + 2 * static_cast<std::uint32_t>(i));
    };
    // A turn of -1 means that no one holds it yet, and the first driver to ask gets it. Otherwise
    // only the driver listed at the turn goes on.
    if (k != -1 && listed(k) != u) return false;
    // Moves the turn to the next listed driver marked as a plain computer, wrapping at the end:
    // with 4 drivers, 3 is followed by 0. At most one round is made, so a list without such a
    // driver still ends the loop.
    for (std::int32_t i = 0; i < count; ++i) {
        k = k + 1;
        if (k >= count) k = 0;
        write_s16(rdram, g_route_choice_turn.address, k);
        const std::int16_t vehicle = listed(k);
        // The vehicle number is checked before a race record address is formed from it.
        if (vehicle >= 0 && static_cast<std::uint32_t>(vehicle) < kVehicleCount &&
            mem_u16(rdram, vehicle_race_record(static_cast<std::uint32_t>(vehicle)) + race::kPlainComputer) != 0) {
            break;
        }
    }
    return true;
}

// Scores the four routes and moves the driver to the best one. A route earns points for a line
// close to the driver, up to 0.5 for a rating near the present speed, 1 for being the preferred
// route, and up to 1 for running the way the vehicle moves.
void choose_route(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t d, float clock) {
    GuestStackFrame frame(ctx, 8);
    const Vec3 at = published(rdram, r);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const float c = i == 0 ? at.x : (i == 1 ? at.y : at.z);
        // The window search reads a position as three 16-bit whole numbers, so the coordinates are
        // truncated toward zero into guest stack memory first.
        write_s16(rdram, frame.address(2 * i),
                  runtime::guest_convert_to_s32(c, runtime::GuestRoundingMode::TowardZero));
    }
    const float px = at.x;
    const float pz = at.z;
    const Vec3 velocity = read_vec3(rdram, r + race::kWorldVelocity);
    const float h2 = velocity.x * velocity.x + velocity.z * velocity.z;
    const float s2 = h2 + velocity.y * velocity.y;
    // Too slow a vehicle has no usable heading. This also keeps the division by the horizontal
    // speed away from zero.
    const bool has_heading = !(h2 < mem_f32(rdram, dc::kHeadingSpeedSquared));
    float hx = 0.0f;
    float hz = 0.0f;
    if (has_heading) {
        const float h = guest_sqrtf(h2);
        hx = velocity.x / h;
        hz = velocity.z / h;
    }
    const std::int16_t own_route = mem_s16(rdram, d + dr::kRoute);
    float best = 0.0f;
    std::int32_t best_route = -1;
    std::int16_t best_node = 0;
    for (std::int32_t k = 0; k < route_list::kRoutes; ++k) {
        float score = 0.0f;
        const std::int16_t i =
            guest_route_window_nearest_node(rdram, k, own_route, mem_s16(rdram, d + dr::kNode),
                                            mem_s16(rdram, r + race::kCurrentRoute), frame.address());
        const std::int16_t j = next_node(rdram, ctx, i, k);
        const Node n = node(rdram, k, i);
        const Node m = node(rdram, k, j);
        const float length = guest_sqrtf((m.x - n.x) * (m.x - n.x) + (m.z - n.z) * (m.z - n.z));
        // The line is rated only when its nearest node is within 20 on the ground plane and the
        // segment is long enough to divide by.
        if ((n.z - pz) * (n.z - pz) + (n.x - px) * (n.x - px) < kChoiceReachSquared &&
            length > mem_f32(rdram, dc::kShortestLine)) {
            // Perpendicular distance on the ground plane: the cross product of the segment and the
            // offset from n, over the segment's length. For n (0,0), m (0,10) and a driver at
            // (3,5) in x and z it is 30 / 10 = 3.
            const float dist =
                std::fabs((m.z - n.z) * px + (n.x - m.x) * pz + n.x * (n.z - m.z) - n.z * (n.x - m.x)) / length;
            if (dist < kChoiceLineDistance) score = 1.0f - dist * mem_f32(rdram, dc::kLineDistanceSlope);
        }
        const float rating = static_cast<float>(n.rating) * mem_f32(rdram, dc::kChoiceRatingScale);
        // Squared speeds are compared, which saves a root. The width is therefore in squared units
        // as well.
        const float q = std::fabs(s2 - rating * rating);
        const float width = mem_f32(rdram, dc::kSpeedMatchWidth);
        if (q < width) score += 0.5f * (1.0f - q / width);
        if (k == mem_s16(rdram, d + dr::kPreferredRoute)) score += 1.0f;
        // The dot product of two unit directions runs from -1 to 1 and is mapped to 0 to 1, so a
        // route running the opposite way earns nothing. Without a heading, every route gets the
        // same 1.
        score += has_heading ? 0.5f * (1.0f + ((m.x - n.x) * hx + (m.z - n.z) * hz) / length) : 1.0f;
        // On a tie the lower route number stays. A score that is not a number, as 0 / 0 from a
        // zero-length segment gives, fails this test, so that route is not picked.
        if (score > best) {
            best = score;
            best_route = k;
            best_node = i;
        }
    }
    // Node and route are changed together, because a node index has meaning only on its own route.
    // The node clock restarts so that the switch does not count toward being stuck.
    if (best_route >= 0 && best_route != own_route) {
        write_s16(rdram, d + dr::kNode, best_node);
        write_s16(rdram, d + dr::kSectionSignal, -1);
        write_s16(rdram, d + dr::kRoute, best_route);
        write_f32(rdram, d + dr::kNodeClock, clock);
    }
}

// Stores the aim for steering and the copy that the next step reads as its previous aim. A null
// last stores zeros, which guest_driver_traffic_adjust takes as having no previous aim.
void set_aim(std::uint8_t* rdram, std::uint32_t d, std::int16_t u, const Vec3& aim, const Vec3* last) {
    write_vec3(rdram, d + dr::kAim, aim);
    write_vec3(rdram, g_driver_aim_last.address + kVec3Size * static_cast<std::uint32_t>(u),
               last != nullptr ? *last : Vec3{0.0f, 0.0f, 0.0f});
}

// The warning the game shows while a driver aims along a segment too short to aim along.
void short_segment_warning(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kWarningColour).call(routine::text_set_color_index);
    GuestCall(rdram, ctx).s32(kWarningX).s32(kWarningY).u32(dc::kShortSegmentWarning).call(routine::text_draw);
}

}  // namespace

// The driver record lies inside the vehicle record, so its address follows from the vehicle number
// alone. Callers check the number's range.
std::uint32_t driver_record_of(std::uint32_t vehicle) { return vehicle_record(vehicle) + vehicle::kDriverRecord; }

// Normalises in place and returns the old length: (3, 4) becomes (0.6, 0.8) and 5 is returned. A
// zero vector becomes (1, 0) with length 0, so callers still get a finite unit direction and can
// recognise the case by the length.
float guest_vec2_normalize_safe(std::uint8_t* rdram, std::uint32_t v) {
    const float x = mem_f32(rdram, v);
    const float y = mem_f32(rdram, v + 4);
    const float length = guest_sqrtf(x * x + y * y);
    if (length != 0.0f) {
        const float inverse = 1.0f / length;
        write_f32(rdram, v, x * inverse);
        write_f32(rdram, v + 4, y * inverse);
        return length;
    }
    write_f32(rdram, v, 1.0f);
    write_f32(rdram, v + 4, 0.0f);
    return 0.0f;
}

// Finds the node of route k nearest to the position at p, given node e on route c and the current
// route record m. Only a window around the matching place on k is searched, so a stretch of track
// that merely passes nearby does not attract the driver.
std::int16_t guest_route_window_nearest_node(const std::uint8_t* rdram, std::int32_t k, std::int32_t c, std::int32_t e,
                                             std::int32_t m, std::uint32_t p) {
    const std::int32_t count = route_entry_count(rdram, k);
    if (count <= 0) return 0;
    const auto anchor = [&](std::int32_t record, std::int32_t route) {
        return route_anchor(rdram, record, route_record::kFirstRouteSlot + route);
    };
    // The gap between the two routes' anchors at record m turns an index on c into one on k. With
    // anchors 40 on k and 37 on c, s is 3; if the next record has 60 and 50, the gap grows by 7
    // and w is 7. For e 45, the search covers nodes 41 to 55.
    const auto s = static_cast<std::int16_t>(anchor(m, k) - anchor(m, c));
    std::int32_t diff = 0;
    // The last record has no successor, so the node counts of the two routes stand in for its
    // anchors.
    if (m + 1 == route_record_count(rdram)) {
        diff = (count - route_entry_count(rdram, c)) - s;
    } else {
        diff = (anchor(m + 1, k) - anchor(m + 1, c)) - s;
    }
    auto w = static_cast<std::int16_t>(diff < 0 ? -diff : diff);
    if (w < kLeastWindow) w = kLeastWindow;
    // The remainder keeps the sign of its left side, so a window starting before node 0 needs the
    // count added: with 100 nodes, -3 becomes 97.
    std::int32_t i = (e + s - w) % count;
    if (i < 0) i += count;
    const PathPosition at = read_path_position(rdram, p);
    // The starting value also limits the reach: when no node in the window is closer than this,
    // the result is node 0.
    float best = mem_f32(rdram, dc::kNearestStart);
    std::int16_t result = 0;
    const std::int32_t loop_back = anchor(route_loop_back(rdram), k);
    for (std::int32_t n = 0; n < 2 * w + 1; ++n) {
        const PathPosition q = read_path_position(rdram, route_entry_address(rdram, k, i));
        const float dx = static_cast<float>(q.x) - static_cast<float>(at.x);
        const float dy = static_cast<float>(q.y) - static_cast<float>(at.y);
        const float dz = static_cast<float>(q.z) - static_cast<float>(at.z);
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            result = static_cast<std::int16_t>(i);
        }
        // After the last node the search continues at the route's loop-back anchor, which need not
        // be node 0.
        i = i == count - 1 ? loop_back : i + 1;
        if (i < 0 || i >= count) i = 0;  // a loop-back anchor off the route starts it again
    }
    return result;
}

// Optionally re-chooses the route, then measures the driver against the segment from its node to
// the next one. The segment length, progress, sideways offset and turn it stores are what
// guest_computer_driver_update works from, so it must run again whenever the node changes.
void guest_driver_route_update(std::uint8_t* rdram, GuestCpuContext* ctx, bool choice_allowed, std::uint32_t r,
                               std::uint32_t d) {
    const float clock = route_clock(rdram);
    // A pending section signal is consumed once and restarts the node clock.
    if (mem_s16(rdram, d + dr::kSectionSignal) >= 0) {
        write_s16(rdram, d + dr::kSectionSignal, -1);
        write_f32(rdram, d + dr::kNodeClock, clock);
    }
    const auto u = mem_s16(rdram, r + race::kVehicleNumber);
    // take_choice_turn comes last because it also passes the turn on; it must not run before the
    // interval is over. The stored time is shared by all drivers, which limits the searches to one
    // per half second in total.
    if (choice_allowed && clock - mem_f32(rdram, g_route_choice_time.address) > kChoiceInterval &&
        take_choice_turn(rdram, u)) {
        write_f32(rdram, g_route_choice_time.address, clock);
        choose_route(rdram, ctx, r, d, clock);
    }
    // Read after the choice, which may have replaced both the route and the node.
    const std::int16_t route = mem_s16(rdram, d + dr::kRoute);
    const std::int16_t at = mem_s16(rdram, d + dr::kNode);
    const std::int16_t after = next_node(rdram, ctx, at, route);
    const std::int16_t beyond = next_node(rdram, ctx, after, route);
    const Node n = node(rdram, route, at);
    const Node m = node(rdram, route, after);
    const Node k = node(rdram, route, beyond);
    GuestStackFrame frame(ctx, 8);
    write_f32(rdram, frame.address(), m.x - n.x);
    write_f32(rdram, frame.address(4), m.z - n.z);
    // Leaves the unit direction of the segment in the frame and stores its length. For a
    // zero-length segment the direction is (1, 0), so the products below stay finite.
    write_f32(rdram, d + dr::kSegment, guest_vec2_normalize_safe(rdram, frame.address()));
    const float dx = mem_f32(rdram, frame.address());
    const float dz = mem_f32(rdram, frame.address(4));
    const Vec3 position = read_vec3(rdram, r + race::kLivePosition);
    const float qx = position.x - n.x;
    const float qz = position.z - n.z;
    // Progress is the part of the offset along the segment, lateral the signed part across it. For
    // a segment along +z and an offset of 3 in x and 5 in z, progress is 5 and lateral is 3. The
    // turn applies the lateral formula to the following segment, so it is 0 when the route runs
    // straight on.
    write_f32(rdram, d + dr::kProgress, dx * qx + dz * qz);
    write_f32(rdram, d + dr::kLateral, dz * qx - dx * qz);
    write_f32(rdram, d + dr::kTurn, dz * (k.x - m.x) - dx * (k.z - m.z));
}

// Lowers the value at factor for objects in a box up to 225 ahead and 14 to each side. It never
// raises the value, so the caller must set it first, and the result combines with what traffic has
// already done.
void guest_driver_obstacle_factor(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t factor) {
    if (mem_u32(rdram, g_object_transform_count.address) == 0) return;
    const Vec3 at = published(rdram, r);
    // The last record in use is never examined, as in the game.
    for (std::uint32_t i = 0; i < kMostObjects; ++i) {
        const std::uint32_t start = mem_u32(rdram, g_object_transforms.address);
        const std::uint32_t count = mem_u32(rdram, g_object_transform_count.address);
        // The count is unsigned, so 0 has to be tested before 1 is subtracted from it.
        if (count == 0 || i >= count - 1) break;
        const std::uint32_t record = start + kObjectRecordSize * i;
        // The table address comes from guest memory; a record that would run past the end of guest
        // memory ends the search.
        if (runtime::guest_ram_bytes_from(record) < kObjectRecordSize) break;
        const Vec3 local = to_vehicle_frame(rdram, ctx, minus(read_vec3(rdram, record + kObjectPosition), at), r);
        // Written as a negated test so that a coordinate that is not a number is skipped as well.
        if (!(local.z >= 0.0f && local.z <= kObjectFar && std::fabs(local.x) <= kObjectHalfWidth)) continue;
        float f = 1.0f;
        // Nearer than 125 the factor is a flat 0.75. From there to 225 it loses the slope for each
        // unit short of 225 and reaches 1 at the far end.
        if (local.z < kObjectNear) {
            f = kObjectNearFactor;
        } else if (local.z < kObjectFar) {
            f = 1.0f - mem_f32(rdram, dc::kObjectSlowSlope) * (kObjectFar - local.z);
        }
        if (f < mem_f32(rdram, factor)) write_f32(rdram, factor, f);
    }
}

// Turns the world aim left by guest_computer_driver_update into the vehicle's axes, adapts it and
// the desired speed to what is ahead, and stores it back in those axes. Every path writes the aim,
// so the steering that follows can rely on its x being to the side and its z ahead.
void guest_driver_traffic_adjust(std::uint8_t* rdram, GuestCpuContext* ctx, std::int16_t u) {
    const auto vehicle = static_cast<std::uint32_t>(u);
    const std::uint32_t r = vehicle_race_record(vehicle);
    const std::uint32_t d = driver_record_of(vehicle);
    Vec3 local = to_vehicle_frame(rdram, ctx, minus(read_vec3(rdram, d + dr::kAim), published(rdram, r)), r);
    const float speed = mem_f32(rdram, r + race::kSpeed);
    // With no step time or almost no speed, the driver aims straight ahead and asks for speed 100
    // to get moving. Clearing the last aim makes the next full pass start without history.
    if (mem_f32(rdram, r + race::kInverseStepTime) == 0.0f || speed < mem_f32(rdram, dc::kStoppedSpeed)) {
        write_u8(rdram, r + race::kTrafficFree, 0);
        write_f32(rdram, d + dr::kDesiredSpeed, kStoppedDesired);
        set_aim(rdram, d, u, {0.0f, local.y, local.z}, nullptr);
        return;
    }
    const std::int16_t route = mem_s16(rdram, d + dr::kRoute);
    const Node here = node(rdram, route, mem_s16(rdram, d + dr::kNode));
    const float rating = static_cast<float>(here.rating) * mem_f32(rdram, dc::kSlowRatingScale);
    // Below half the node's rating, traffic is ignored and the driver speeds up: at a scaled
    // rating of 60 and a speed of 20 it asks for 90.
    if (speed < 0.5f * rating) {
        local.x = local.x * mem_f32(rdram, dc::kSlowSideScale);
        write_f32(rdram, d + dr::kDesiredSpeed, 1.5f * rating);
        set_aim(rdram, d, u, local, nullptr);
        write_u8(rdram, r + race::kTrafficFree, 0);
        return;
    }
    // An aim behind the vehicle, or more than about 27 degrees to the side, is steered at
    // unchanged. With x 10 and z 15, 15 is below 20, so this path is taken.
    if (local.z < std::fabs(2.0f * local.x)) {
        set_aim(rdram, d, u, local, nullptr);
        write_u8(rdram, r + race::kTrafficFree, 0);
        return;
    }

    // Shortens or lengthens the aim to the distance covered in one step. The dodges of 8 and 4
    // further down are sized for this scale, as are the stored last and base aims.
    const float scale = speed * mem_f32(rdram, r + race::kStepTime) / vec3_value_length(local);
    Vec3 aim{local.x * scale, local.y * scale, local.z * scale};
    // Keeps the aim as it was before any dodge. Some node kinds steer by it, and it is stored as
    // the base for the next step.
    Vec3 unshaped = aim;
    GuestStackFrame frame(ctx, 8);
    // The slowdown factor lives in guest memory because guest_driver_obstacle_factor takes its
    // address and lowers it further.
    write_f32(rdram, frame.address(), 1.0f);
    std::uint8_t traffic_free = 1;
    // Holds the last other vehicle that the loop visits, or the driver's own record when there is
    // none, so the respawn test below has a valid record to read.
    std::uint32_t last = r;
    for (std::int32_t s = 0;
         s < mem_s8(rdram, g_race_record_count.address) && static_cast<std::uint32_t>(s) < kVehicleCount; ++s) {
        const std::int16_t o =
            mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(s)) + race::kVehicleNumber);
        // Skips the driver itself and numbers out of range before a record address is formed from
        // them.
        if (o == u || o < 0 || static_cast<std::uint32_t>(o) >= kVehicleCount) continue;
        const std::uint32_t other = vehicle_race_record(static_cast<std::uint32_t>(o));
        last = other;
        const Vec3 l = to_vehicle_frame(rdram, ctx, minus(published(rdram, other), published(rdram, r)), r);
        if (!(l.x * l.x + l.z * l.z <= mem_f32(rdram, dc::kTrafficRadiusSquared))) continue;
        // A player's vehicle within 60 to the side and 200 ahead or behind marks the driver as not
        // free of traffic. This affects the flag only, not the speed.
        if (mem_s8(rdram, other + race::kDriverKind) == kPlayerDriver && std::fabs(l.x) < kPlayerNearSide &&
            std::fabs(l.z) < kPlayerNearAhead) {
            traffic_free = 0;
        }
        // Only vehicles ahead within 8 to either side slow the driver. Closer than 20 the factor
        // is constant; up to 100 it loses the slope for each unit short of 100, so a vehicle 40
        // ahead costs 60 slopes.
        if (l.z >= 0.0f && std::fabs(l.x) <= kLaneHalfWidth) {
            float f = 1.0f;
            if (l.z < kTrafficClose) {
                f = mem_f32(rdram, dc::kTrafficCloseFactor);
            } else if (l.z < kTrafficFar) {
                f = 1.0f - mem_f32(rdram, dc::kTrafficSlowSlope) * (kTrafficFar - l.z);
            }
            // The smallest factor wins, so several vehicles ahead do not add up.
            if (f < mem_f32(rdram, frame.address())) write_f32(rdram, frame.address(), f);
        }
    }
    guest_driver_obstacle_factor(rdram, ctx, r, frame.address());
    const float f = mem_f32(rdram, frame.address());

    // For a nearly straight aim, the dodge pushes x toward the other side, further the stronger
    // the slowdown: with f 0.5, x 1 becomes -3. With f 1 nothing moves. A wider aim is replaced
    // outright, and only when f is below the dodge limit.
    if (std::fabs(aim.z) > 4.0f * std::fabs(aim.x)) {
        aim.x = aim.x < 0.0f ? aim.x + 8.0f * (1.0f - f) : aim.x - 8.0f * (1.0f - f);
    } else if (f < mem_f32(rdram, dc::kDodgeLimit)) {
        aim.x = aim.x < 0.0f ? 4.0f * (1.0f - f) : -4.0f * (1.0f - f);
    }

    const Vec3 previous = read_vec3(rdram, g_driver_aim_last.address + kVec3Size * vehicle);
    const Vec3 base = read_vec3(rdram, g_driver_aim_base.address + kVec3Size * vehicle);
    const std::uint32_t desired = d + dr::kDesiredSpeed;
    // Lowers the desired speed in proportion to the slowdown. A constant of 0.4 and f 0.75 give a
    // factor of 0.9, and with f 1 the speed is untouched.
    const auto cut_speed = [&](std::uint32_t constant) {
        write_f32(rdram, desired, mem_f32(rdram, desired) * (1.0f - mem_f32(rdram, constant) * (1.0f - f)));
    };
    const std::int8_t kind = here.kind;
    // Zeros are what set_aim leaves when it is given no last aim. There is nothing to blend with
    // then, so the driver goes straight for this step. This test comes before the node kinds and
    // overrides them.
    if (previous.x == 0.0f && previous.z == 0.0f) {
        aim.x = 0.0f;
        cut_speed(dc::kNoAimSpeedCut);
    } else if (kind == 5 || mem_s16(rdram, last + race::kRespawnState) >= 0) {
        aim.x = aim.x * mem_f32(rdram, dc::kKindFiveDamping);
    } else if (kind == 2) {
        // Kind 2 drops the dodge and holds the route's own aim, relying on the lower speed alone.
        aim = unshaped;
        cut_speed(dc::kKindTwoSpeedCut);
    } else if (kind == 1) {
        aim.x = mem_f32(rdram, dc::kKindOneWeights) * unshaped.x + mem_f32(rdram, dc::kKindOneWeights + 4) * previous.x;
        cut_speed(dc::kKindOneSpeedCut);
    } else if (kind == 3) {
        // Kinds 3 and 4 steer by how far the aim has moved from the stored base. Kind 3 puts the
        // old base back, so it stays fixed while such nodes last, whereas kind 4 lets it advance
        // each step.
        aim.x = unshaped.x - base.x;
        unshaped = base;
    } else if (kind == 4) {
        aim.x = unshaped.x - base.x;
    } else {
        // Averaging with the previous aim spreads a sudden dodge over several steps.
        aim.x = 0.5f * previous.x + 0.5f * aim.x;
    }
    write_u8(rdram, r + race::kTrafficFree, traffic_free);
    set_aim(rdram, d, u, aim, &aim);
    // Written after the branches above, which read the old base and may have replaced unshaped.
    write_vec3(rdram, g_driver_aim_base.address + kVec3Size * vehicle, unshaped);
}

// Runs one step for a computer driver: locate it on the route, set a speed and a world aim, adapt
// both to traffic, then turn them into throttle, brake and steering. Each stage reads what the one
// before stored in the driver record, so their order matters.
void guest_computer_driver_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const std::int16_t u = mem_s16(rdram, r + race::kVehicleNumber);
    // The vehicle number indexes every table below, so one out of range ends the step before
    // anything is written.
    if (u < 0 || static_cast<std::uint32_t>(u) >= kVehicleCount) return;
    const auto vehicle = static_cast<std::uint32_t>(u);
    const std::uint32_t d = driver_record_of(vehicle);
    guest_driver_route_update(rdram, ctx, true, r, d);

    // Moves on by one node at most per step. The measurements are then taken again for the new
    // segment, with the route choice switched off so that the node just set is kept.
    if (mem_f32(rdram, d + dr::kProgress) >= mem_f32(rdram, d + dr::kSegment)) {
        write_s16(rdram, d + dr::kNode,
                  next_node(rdram, ctx, mem_s16(rdram, d + dr::kNode), mem_s16(rdram, d + dr::kRoute)));
        write_f32(rdram, d + dr::kNodeClock, route_clock(rdram));
        guest_driver_route_update(rdram, ctx, false, r, d);
    } else if (mem_f32(rdram, d + dr::kProgress) < 0.0f) {
        write_s16(rdram, d + dr::kNode,
                  previous_node(rdram, ctx, mem_s16(rdram, d + dr::kNode), mem_s16(rdram, d + dr::kRoute)));
        guest_driver_route_update(rdram, ctx, false, r, d);
    }

    const std::int16_t route = mem_s16(rdram, d + dr::kRoute);
    const std::int16_t at = mem_s16(rdram, d + dr::kNode);
    const std::int16_t after = next_node(rdram, ctx, at, route);
    const float progress = mem_f32(rdram, d + dr::kProgress);
    const float segment = mem_f32(rdram, d + dr::kSegment);
    // A zero-length segment counts as its start, which avoids 0 / 0.
    const float t = segment == 0.0f ? 0.0f : clamp_unit(progress / segment);
    const float scale = mem_f32(rdram, dc::kRatingScale);
    const float r0 = static_cast<float>(node(rdram, route, at).rating) * scale;
    const float r1 = static_cast<float>(node(rdram, route, after).rating) * scale;
    // The speed runs evenly between the two nodes' ratings: a quarter of the way from 40 to 60 it
    // is 45.
    float desired = r0 + t * (r1 - r0);
    const float a = std::fabs(mem_f32(rdram, d + dr::kLateral));
    // Close to the line there is no penalty. Further out the cut grows with the square of the
    // offset, up to 80.
    if (!(a < mem_f32(rdram, dc::kStraightOffset))) {
        desired = desired * (a <= kFarOffset ? 1.0f - mem_f32(rdram, dc::kOffsetSlowCoefficient) * a * a
                                             : mem_f32(rdram, dc::kFarOffsetFactor));
    }
    if (desired < kLeastDesired) desired = kLeastDesired;
    write_f32(rdram, d + dr::kDesiredSpeed, desired);

    // What is left of the 80 beyond the present segment. With progress 30 on a segment of 50 it is
    // 60; a next segment of 40 leaves 20, and one of 50 leaves -30. The fraction is then (50 - 30)
    // / 50 = 0.4, which is 20 into that last segment.
    float rest = progress + kAimAhead - segment;
    std::int16_t from = at;
    std::int16_t to = after;
    float length = segment;
    // A route whose segments all have length 0 would hold the aim forever: one lap at most.
    for (std::int32_t step = 0; rest > 0.0f && step <= route_entry_count(rdram, route); ++step) {
        from = to;
        to = next_node(rdram, ctx, to, route);
        const Node p = node(rdram, route, from);
        const Node q = node(rdram, route, to);
        length = vec3_value_length({q.x - p.x, q.y - p.y, q.z - p.z});
        rest = rest - length;
    }
    float f = 1.0f;
    // A segment too short to divide by keeps the fraction at 1, so the aim is its end node.
    if (length < mem_f32(rdram, dc::kShortestAimSegment)) {
        short_segment_warning(rdram, ctx);
    } else {
        f = (length + rest) / length;
    }
    f = clamp_unit(f);
    const Node p = node(rdram, route, from);
    const Node q = node(rdram, route, to);
    write_vec3(rdram, d + dr::kAim, {p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), p.z + f * (q.z - p.z)});

    // Needs the world aim and desired speed stored above, and replaces both. Code from here on
    // must read them again from the driver record, where the aim is now in the vehicle's axes.
    guest_driver_traffic_adjust(rdram, ctx, u);

    const std::int8_t difficulty = mem_s8(rdram, g_race_difficulty.address);
    // The mask keeps the table offset within four floats, whatever value the difficulty byte
    // holds.
    const std::uint32_t by_difficulty = 4u * static_cast<std::uint32_t>(static_cast<std::uint8_t>(difficulty) & 0x3);
    float target = mem_f32(rdram, d + dr::kDesiredSpeed);
    // Moving downward, the speed is scaled by a factor for the difficulty; otherwise it is raised
    // to a minimum for the difficulty.
    if (mem_f32(rdram, r + race::kWorldVelocity + 4) < 0.0f) {
        target = target * mem_f32(rdram, dc::kDownhillFactors + by_difficulty);
    } else {
        const float least = mem_f32(rdram, dc::kLeastDesiredSpeeds + by_difficulty);
        if (target < least) target = least;
    }
    target = target * mem_f32(rdram, r + race::kDesiredSpeed);

    // Throttle and brake carry over from the previous step, and each step adds a correction to
    // them, so the pedals move gradually toward the wanted speed.
    const std::uint32_t throttle_address = g_driver_throttle.address + 4 * vehicle;
    const std::uint32_t brake_address = g_driver_brake.address + 4 * vehicle;
    float throttle = mem_f32(rdram, throttle_address);
    float brake = mem_f32(rdram, brake_address);
    // On difficulties below 2, either of the two bytes equal to kCoastSurface releases both
    // pedals, and the next step builds up from zero.
    if (difficulty < kCoastingDifficulty && (mem_u8(rdram, r + kSteeredWheelState0) == kCoastSurface ||
                                             mem_u8(rdram, r + kSteeredWheelState1) == kCoastSurface)) {
        throttle = 0.0f;
        brake = 0.0f;
    } else {
        const float speed = vec3_value_length(read_vec3(rdram, r + race::kWorldVelocity));
        const float wanted = target * mem_f32(rdram, dc::kSpeedTargetScale);
        float e = wanted - speed;
        // Excess speed counts half, so the throttle is eased off more slowly than it is built up.
        if (speed > wanted) e = e * 0.5f;
        throttle = throttle + e * mem_f32(rdram, dc::kThrottleGain);
        // The stored throttle is 0 or more, so it takes a large excess of speed in one step to get
        // below -0.75. At -0.95 the brake gains 0.2 / 4 = 0.05; at -0.75 or above it is released
        // at once. The clamps must follow this line, or the overshoot would be lost.
        brake = throttle < kBrakeOvershoot ? brake - (0.75f + throttle) / 4.0f : 0.0f;
    }
    throttle = clamp_unit(throttle);
    brake = clamp_unit(brake);
    write_f32(rdram, throttle_address, throttle);
    write_f32(rdram, brake_address, brake);
    write_f32(rdram, r + race::kThrottleInput, throttle);
    write_f32(rdram, r + race::kBrakeInput, brake);

    // Scales only the sideways part, so the gain changes the angle of the aim without changing how
    // far ahead it lies.
    const float side =
        mem_f32(rdram, d + dr::kAim) * mem_f32(rdram, r + race::kStepTime) * mem_f32(rdram, dc::kSteeringGain);
    write_f32(rdram, d + dr::kAim, side);
    float angle = guest_atan2f(rdram, mem_f32(rdram, d + dr::kAim + 8), side);
    if (angle < 0.0f) angle = 0.0f;
    if (angle > mem_f32(rdram, dc::kLargestSteeringAngle)) angle = mem_f32(rdram, dc::kLargestSteeringAngle);
    // Angle 0, an aim fully to the positive side, gives steering 1, and larger angles lower it
    // evenly. The limits above bound the result at both ends, also for an aim behind the vehicle.
    const float steer = 1.0f - mem_f32(rdram, dc::kAngleToSteering) * angle;
    write_f32(rdram, g_driver_steer.address + 4 * vehicle, steer);
    write_f32(rdram, r + race::kSteeringInput, steer);

    // Stuck means more than a second without reaching a new node, past node 10, or more than 100
    // away along or across the segment. The flag is worked out afresh each step, so it clears once
    // the driver is moving on again.
    std::uint16_t stuck = 0;
    if (route_clock(rdram) - mem_f32(rdram, d + dr::kNodeClock) > kStuckSeconds) {
        stuck = mem_s16(rdram, d + dr::kNode) > kStuckNode ? 1 : 0;
    }
    if (std::fabs(mem_f32(rdram, d + dr::kProgress)) > kLostDistance ||
        std::fabs(mem_f32(rdram, d + dr::kLateral)) > kLostDistance) {
        stuck = 1;
    }
    write_u16(rdram, r + race::kDriverStuck, stuck);
}

void computer_driver_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_computer_driver_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// This routine takes its records in s5 and s6 and only the choice flag as an ordinary argument, so
// the registers are read directly.
void driver_route_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_driver_route_update(rdram, ctx, arg_u32(rdram, ctx, 0) != 0, static_cast<std::uint32_t>(ctx->r[runtime::kS5]),
                              static_cast<std::uint32_t>(ctx->r[runtime::kS6]));
}

void route_window_nearest_node(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Takes the low 16 bits of a register as a signed number, so whatever the upper bits hold does
    // not reach the index arithmetic.
    const auto s16 = [ctx](int reg) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(ctx->r[reg])); };
    runtime::return_s32(ctx,
                        guest_route_window_nearest_node(rdram, s16(runtime::kT0), s16(runtime::kT2), s16(runtime::kT5),
                                                        s16(runtime::kA1), arg_u32(rdram, ctx, 2)));
}

// The vehicle number arrives in s7, not in an argument register.
void driver_traffic_adjust(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_driver_traffic_adjust(rdram, ctx,
                                static_cast<std::int16_t>(static_cast<std::uint16_t>(ctx->r[runtime::kS7])));
}

void driver_obstacle_factor(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_driver_obstacle_factor(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void vec2_normalize_safe(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, guest_vec2_normalize_safe(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {
// Ties the guest routines to the functions above, so guest code that calls one of them gets the
// same behaviour as the direct calls in this file.
constexpr std::array<runtime::GuestFunctionRow, 6> kComputerDrivingRows{{
    {routine::computer_driver_update, computer_driver_update, 0},
    {routine::driver_route_update, driver_route_update, 0},
    {routine::route_window_nearest_node, route_window_nearest_node, 0},
    {routine::driver_traffic_adjust, driver_traffic_adjust, 0},
    {routine::driver_obstacle_factor, driver_obstacle_factor, 0},
    {routine::vec2_normalize_safe, vec2_normalize_safe, 0},
}};
}  // namespace

runtime::GuestFunctionRows computer_driving_rows() { return kComputerDrivingRows; }

}  // namespace game
