// A course part is touched when the vehicle's position lies inside the part's cylinder or
// sphere, widened by 3.5 for the vehicle's own size; a vehicle not taking part touches nothing.
// Two kinds never report a touch: the zone test only keeps, per vehicle, a bit in the zone's
// record while the vehicle stands on one of the zone's surfaces, and the box test pushes the
// vehicle back out of a course box from the first of its corners found inside.
//
// The records these tests follow from a part (the zone record, the box transform and its
// limits) come from the track's data: one lying outside guest RAM counts as no zone and no box.
// Vectors handed to the game's vector routines live on the guest stack.
#include "game/main_loop/course_part_tests.h"

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/box_collision.h"
#include "game/main_loop/course_part_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr float kVehicleReach = 3.5f;
constexpr float kCylinderFloor = -2.0f;
constexpr float kHighCylinderTop = 18.0f;
constexpr float kLowCylinderTop = 4.0f;

// The track's surface records and the zone record's fields.
constexpr std::uint32_t kSurfaceSize = 24;
constexpr std::uint32_t kSurfaceAttribute = 2;  // u16
constexpr std::uint16_t kZoneSurface = 0x20;
constexpr std::uint16_t kZoneNumberBits = 0xF800;
constexpr std::uint32_t kZoneNumberShift = 11;
constexpr std::uint32_t kZoneNumber = 0x16;       // s16 of the zone record
constexpr std::uint32_t kZoneVehicleBits = 0x10;  // u32 of the zone record
constexpr std::uint32_t kZoneRecordBytes = 0x18;
constexpr std::uint32_t kFirstVehicleBit = 24;
constexpr std::uint32_t kZoneEntered = 0x200;
constexpr std::uint32_t kZoneReenters = 0x4000;
constexpr std::uint32_t kBoxRowSize = 64;

// The vehicle index the race code keeps on its stack; -1 for one outside the six records.
std::int32_t tested_vehicle(const std::uint8_t* rdram, std::uint32_t index_address) {
    const std::int32_t v = mem_s16(rdram, index_address);
    return v >= 0 && v < static_cast<std::int32_t>(kVehicleCount) ? v : -1;
}

bool taking_part(const std::uint8_t* rdram, std::int32_t v) {
    return v >= 0 &&
           runtime::mem_u8(rdram, vehicle_race_record(static_cast<std::uint32_t>(v)) + race::kTakingPart) != 0;
}

// The caller's argument slots keep a0..a3 from `first` on, as the game's routines store them.
void store_argument_slots(std::uint8_t* rdram, const runtime::GuestCpuContext* ctx, int first) {
    const std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    for (int k = first; k < 4; ++k) {
        runtime::write_u32(rdram, sp + 4u * static_cast<std::uint32_t>(k), runtime::arg_u32(rdram, ctx, k));
    }
}

enum class Shape { kHighCylinder, kLowCylinder, kSphere };

void point_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Shape shape) {
    const std::int32_t v = tested_vehicle(rdram, runtime::arg_u32(rdram, ctx, 0));
    if (!taking_part(rdram, v)) {
        runtime::return_u32(ctx, 0);
        return;
    }
    const Vec3 position = read_vec3(rdram, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kPosition);
    const Vec3 centre = read_vec3(rdram, runtime::arg_u32(rdram, ctx, 1));
    const float dx = position.x - centre.x;
    const float dy = position.y - centre.y;
    const float dz = position.z - centre.z;
    const float reach = kVehicleReach + mem_f32(rdram, runtime::arg_u32(rdram, ctx, 2));
    const std::uint32_t margin_out = runtime::arg_u32(rdram, ctx, 3);
    bool touched = false;
    if (shape == Shape::kSphere) {
        const float margin = dx * dx + dy * dy + dz * dz - reach * reach;
        if (margin_out != 0) write_f32(rdram, margin_out, margin);
        touched = margin <= 0.0f;
    } else {
        const float margin = dx * dx + dz * dz - reach * reach;
        if (margin_out != 0) write_f32(rdram, margin_out, margin);
        const float top = shape == Shape::kHighCylinder ? kHighCylinderTop : kLowCylinderTop;
        touched = margin <= 0.0f && kCylinderFloor < dy && dy < top;
    }
    runtime::return_u32(ctx, touched ? 1 : 0);
}

bool on_zone(const std::uint8_t* rdram, std::uint32_t race_record, std::uint32_t zone) {
    const std::uint32_t surfaces = mem_u32(rdram, g_track_polygons.address);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t index = mem_u16(rdram, race_record + race::kGroundPolygons + 2 * k);
        const std::uint32_t attribute_at = surfaces + kSurfaceSize * index + kSurfaceAttribute;
        if (runtime::guest_ram_bytes_from(attribute_at) < 2) continue;
        const std::uint16_t attribute = mem_u16(rdram, attribute_at);
        if ((attribute & kZoneSurface) != 0 && (attribute & kZoneNumberBits) == zone) return true;
    }
    return false;
}

// The corner's place in the box's frame: turned by the vehicle, moved to the vehicle, taken
// relative to the box's centre and turned into the box's axes.
Vec3 corner_in_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record, std::uint32_t corner,
                   std::uint32_t row, std::uint32_t scratch) {
    runtime::GuestCall(rdram, ctx)
        .u32(corner)
        .u32(scratch)
        .u32(race_record + race::kPublishedOrientation)
        .call(routine::vec3_mul_mat3);
    const Vec3 turned = read_vec3(rdram, scratch);
    const Vec3 at = read_vec3(rdram, race_record + race::kPublishedPosition);
    const Vec3 centre = read_vec3(rdram, row + box_row::kCentre);
    write_vec3(rdram, scratch, {turned.x + at.x - centre.x, turned.y + at.y - centre.y, turned.z + at.z - centre.z});
    runtime::GuestCall(rdram, ctx)
        .u32(scratch)
        .u32(scratch + 12)
        .u32(row + box_row::kMatrix)
        .call(routine::vec3_transform_mat3);
    return read_vec3(rdram, scratch + 12);
}

bool inside(const std::uint8_t* rdram, std::uint32_t limits, Vec3 p) {
    return mem_f32(rdram, limits + box_limits::kXMin) <= p.x && p.x <= mem_f32(rdram, limits + box_limits::kXMax) &&
           mem_f32(rdram, limits + box_limits::kYMin) <= p.y && p.y <= mem_f32(rdram, limits + box_limits::kYMax) &&
           mem_f32(rdram, limits + box_limits::kZMin) <= p.z && p.z <= mem_f32(rdram, limits + box_limits::kZMax);
}

}  // namespace

void part_test_cylinder_high(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    point_test(rdram, ctx, Shape::kHighCylinder);
}

void part_test_cylinder_low(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    point_test(rdram, ctx, Shape::kLowCylinder);
}

void part_test_sphere(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { point_test(rdram, ctx, Shape::kSphere); }

void part_test_surface_zone(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    store_argument_slots(rdram, ctx, 2);
    runtime::return_u32(ctx, 0);
    const std::uint32_t part = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t v = tested_vehicle(rdram, runtime::arg_u32(rdram, ctx, 1));
    if (v < 0) return;
    const std::uint32_t race_record = vehicle_race_record(static_cast<std::uint32_t>(v));
    if (runtime::mem_u8(rdram, race_record + race::kOutOfPlay) != 0 ||
        mem_s16(rdram, race_record + race::kRespawnState) >= 0) {
        return;
    }
    const std::uint32_t data = mem_u32(rdram, part + course_part::kData);
    if (runtime::guest_ram_bytes_from(data) < 4) return;
    const std::uint32_t zone_record = mem_u32(rdram, data);
    if (runtime::guest_ram_bytes_from(zone_record) < kZoneRecordBytes) return;
    const auto zone = static_cast<std::uint32_t>(mem_s16(rdram, zone_record + kZoneNumber)) << kZoneNumberShift;
    std::uint32_t bits = mem_u32(rdram, zone_record + kZoneVehicleBits);
    const std::uint32_t own = 1u << (kFirstVehicleBit + static_cast<std::uint32_t>(v));
    if (on_zone(rdram, race_record, zone)) {
        if (bits < (1u << kFirstVehicleBit) || (bits & kZoneReenters) != 0) bits |= kZoneEntered;
        bits |= own;
    } else {
        bits &= ~own;
    }
    runtime::write_u32(rdram, zone_record + kZoneVehicleBits, bits);
}

void part_test_box_collide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 0);
    const std::uint32_t part = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t v = tested_vehicle(rdram, runtime::arg_u32(rdram, ctx, 1));
    if (!taking_part(rdram, v)) return;
    const std::uint32_t race_record = vehicle_race_record(static_cast<std::uint32_t>(v));
    const std::uint32_t row =
        mem_u32(rdram, g_box_transforms.address) +
        kBoxRowSize *
            static_cast<std::uint32_t>(static_cast<std::int32_t>(runtime::mem_s8(rdram, part + course_part::kOwner)));
    if (runtime::guest_ram_bytes_from(row) < kBoxRowSize) return;
    const std::uint32_t limits = mem_u32(rdram, row + box_row::kDimensions);
    if (runtime::guest_ram_bytes_from(limits) < box_limits::kSize) return;

    // c, then a scratch vector, then the corner in the box's frame.
    runtime::GuestStackFrame frame(ctx, 36);
    const std::uint32_t offset = frame.address();
    const std::uint32_t scratch = offset + 12;
    const Vec3 at = read_vec3(rdram, race_record + race::kPublishedPosition);
    const Vec3 centre = read_vec3(rdram, row + box_row::kCentre);
    const Vec3 c{at.x - centre.x, at.y - centre.y, at.z - centre.z};
    write_vec3(rdram, offset, c);
    const float reach =
        mem_f32(rdram, race_record + race::kContactRadius) + mem_f32(rdram, limits + box_limits::kRadius);
    if (c.x * c.x + c.y * c.y + c.z * c.z > reach * reach) return;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const Vec3 corner =
            corner_in_box(rdram, ctx, race_record, race_record + race::kCollisionCorners + 12 * k, row, scratch);
        if (!inside(rdram, limits, corner)) continue;
        runtime::GuestCall(rdram, ctx)
            .u32(race_record)
            .u32(race_record)
            .u32(row)
            .u32(offset)
            .u32(scratch + 12)
            .call(routine::vehicle_box_collision_response);
        break;
    }
    runtime::return_u32(ctx, 0);
}

void part_test_none(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    store_argument_slots(rdram, ctx, 0);
    runtime::return_u32(ctx, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kCoursePartTestRows[] = {
    {routine::part_test_box_collide, part_test_box_collide, 0},
    {routine::part_test_surface_zone, part_test_surface_zone, 0},
    {routine::part_test_cylinder_high, part_test_cylinder_high, 0},
    {routine::part_test_cylinder_low, part_test_cylinder_low, 0},
    {routine::part_test_sphere, part_test_sphere, 0},
    {routine::part_test_none, part_test_none, 0},
};

constexpr runtime::GuestFunctionRow kCoursePartTestBootRows[] = {
    {routine::part_test_none_resident, part_test_none, 0},
};

}  // namespace

runtime::GuestFunctionRows course_part_test_rows() { return kCoursePartTestRows; }
runtime::GuestFunctionRows course_part_test_boot_rows() { return kCoursePartTestBootRows; }

}  // namespace game
