// The point effects. A burning effect rises through stages 0, 1, 2 and then flickers through
// random stages 2 to 5 every frame; when its condition ends it falls one stage per frame from
// at most 3 down to -1, where its node is hidden. The timed screen's mode bit and an inactive
// call switch it off at once. Below speed 100 the effect is scaled down with the speed.
#include "game/core_services/vehicle_point_effects.h"

#include <algorithm>

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;

// Runs the small effects attached to a vehicle, one effect per call. Each update routine works out
// from the vehicle and race records whether its effect burns and where it sits, then passes both
// to step_effect, which places the node, moves the stage on and selects the picture. The stage
// kept in the effect object is the only memory between calls, with -1 meaning hidden. The update
// routines all use the same handle entry, so the picture is written into one object definition
// that the effects share.
constexpr std::uint32_t kTimedScreenBit = 0x8;
constexpr std::uint32_t kPartValues = 0x18;  // u16 value, u16 flags, 16 bytes a part
constexpr std::uint16_t kValueChanged = 0x8000;

struct Position {
    float x, y, z;
};

// The fraction is cut off before any comparison: 20.9 becomes 20 and stays below kPointSpeed.
std::int16_t effect_speed(const std::uint8_t* rdram, std::uint32_t race) {
    const std::int32_t s =
        runtime::guest_convert_to_s32(mem_f32(rdram, race + race::kSpeed), runtime::GuestRoundingMode::TowardZero);
    return static_cast<std::int16_t>(s);
}

float vf(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

void place(std::uint8_t* rdram, std::int32_t node, std::uint32_t vehicle, std::int16_t speed, const Position& p) {
    // This field is also the vehicle's local velocity, so the effect points along the movement in
    // the vehicle's own frame.
    const std::uint32_t direction = vehicle + vehicle::kEffectDirection;
    guest_scene_node_orient_and_place(rdram, node, vf(rdram, direction), vf(rdram, direction + 4),
                                      vf(rdram, direction + 8), p.x, p.y, p.z);
    // Speed 50 gives half size. The scale does not build up from update to update, because the
    // call above has just rebuilt the matrix at full size; scaling without that call would shrink
    // it further each time.
    if (speed < 100) {
        const std::uint32_t transform = guest_scene_node_transform(rdram, node);
        if (transform != 0) guest_mat3_scale(rdram, transform, transform, static_cast<float>(speed) / 100.0f);
    }
}

// Returns 0 when the effect ends up hidden, otherwise the result of setting the picture. The
// position is used only while burning, so a dying effect stays where it was last placed, at its
// last size.
std::uint32_t step_effect(std::uint8_t* rdram, std::uint32_t effect, std::uint32_t handle_index, bool active,
                          bool burning, const Position& p) {
    const std::int16_t node = mem_s16(rdram, effect + go::kNode);
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, effect + go::kVehicle));
    auto set_stage = [rdram, effect](std::int32_t stage) {
        write_u16(rdram, effect + go::kFrame, static_cast<std::uint16_t>(stage));
    };
    auto hide = [rdram, node, &set_stage] {
        guest_scene_node_set_flags(rdram, node, 1, kAllViews);
        set_stage(-1);
    };
    // The vehicle number is tested before any record address is formed from it. Callers rely on
    // this: for a bad number they pass an empty position and let this branch hide the effect.
    if (!active || (mem_u32(rdram, g_game_mode.address) & kTimedScreenBit) != 0 || v >= kVehicleCount) {
        hide();
        return 0;
    }
    const std::uint32_t vehicle = vehicle_record(v);
    const std::int16_t speed = effect_speed(rdram, vehicle_race_record(v));
    std::int32_t stage = mem_s16(rdram, effect + go::kFrame);
    bool capped = true;
    if (stage < 0) {
        if (!burning) {
            hide();
            return 0;
        }
        // A hidden effect that starts to burn shows stage 0 in this same update and is counted on
        // from the next one.
        stage = 0;
        place(rdram, node, vehicle, speed, p);
    } else if (!burning) {
        // Stage 5 falls to 3, 2, 1, 0 and then -1, so an effect put out at its height takes five
        // updates to disappear; from stage 3 it takes four.
        stage = stage >= 4 ? 3 : stage - 1;
    } else {
        place(rdram, node, vehicle, speed, p);
        // From stage 0 the next two updates give 1 and 2. After that the count reaches 3 or more
        // each time and is replaced by a random stage.
        ++stage;
        if (stage < 3) {
            capped = false;
        } else {
            const float n = static_cast<float>(guest_rand_step(rdram));
            // A random number of 0 gives 2, 16384 gives 4, and 32767 gives just under 6, which is
            // cut to 5.
            stage = runtime::guest_convert_to_s32(2.0f + (4.0f * n) / 32768.0f, runtime::GuestRoundingMode::TowardZero);
        }
    }
    // Keeps the index inside picture entries 0 to 5 even if the random number were 32768, which
    // would give exactly 6.
    if (capped && stage >= 6) stage = 5;
    set_stage(stage);
    guest_object_node_show(rdram, effect, stage >= 0);
    if (stage >= 0) {
        // The pictures are two bytes each, so stage 3 reads the entry at byte 6. The value goes to
        // part 0 of the definition.
        return guest_object_def_set_entry_value(
            rdram, mem_u16(rdram, object_handle_entry(handle_index)), 0,
            mem_u16(rdram, g_point_effect_frames.address + 2u * static_cast<std::uint32_t>(stage)));
    }
    // Reached when falling from stage 0 to -1.
    hide();
    return 0;
}

// The condition and position of one point effect.
struct PointEffect {
    std::uint32_t flag_bit;
    std::uint32_t point;   // V offset of the point
    std::uint32_t offset;  // game data float added to (or subtracted from) x
    bool subtract_offset;
    std::uint32_t height;  // R offset of the float doubled into y
};

// The points are the four wheel mounts in the vehicle frame, and each height field is the radius
// at the start of that wheel's 92-byte record: 0x430 + 92 = 0x48C for wheel 1. The side offset is
// added for the left wheels and subtracted for the right. The flag bits do not follow the wheel
// order.
constexpr PointEffect kPoint0{0x80, 0xB0, kPointEffectOffset0, false, 0x430};
constexpr PointEffect kPoint1{0x100, 0xBC, kPointEffectOffset1, true, 0x48C};
constexpr PointEffect kPoint2{0x4000, 0xC8, kPointEffectOffset2, false, 0x4E8};
constexpr PointEffect kPoint3{0x2000, 0xD4, kPointEffectOffset3, true, 0x544};
constexpr std::int16_t kPointSpeed = 21;
constexpr std::int16_t kCentreSpeed = 13;

void update_point(std::uint8_t* rdram, GuestCpuContext* ctx, const PointEffect& e) {
    const std::uint32_t effect = arg_u32(rdram, ctx, 0);
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, effect + go::kVehicle));
    if (v >= kVehicleCount) {
        runtime::return_u32(ctx, step_effect(rdram, effect, kPointEffectHandleEntry, false, false, {}));
        return;
    }
    const std::uint32_t vehicle = vehicle_record(v);
    const std::uint32_t race = vehicle_race_record(v);
    // Both conditions are needed. As nothing burns here below speed 21, a burning point effect is
    // never scaled below 0.21.
    const bool burning =
        effect_speed(rdram, race) >= kPointSpeed && (mem_u32(rdram, vehicle + vehicle::kFlags) & e.flag_bit) != 0;
    const float offset = mem_f32(rdram, e.offset);
    const float px = vf(rdram, vehicle + e.point);
    // The height is the mount's y plus twice the wheel radius: a mount at 0.5 with a radius of 1.0
    // puts the effect at 2.5.
    const Position p{e.subtract_offset ? px - offset : offset + px,
                     vf(rdram, vehicle + e.point + 4) + 2.0f * vf(rdram, race + e.height),
                     vf(rdram, vehicle + e.point + 8)};
    runtime::return_u32(ctx, step_effect(rdram, effect, kPointEffectHandleEntry,
                                         static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) != 0, burning, p));
}

}  // namespace

void guest_scene_node_orient_and_place(std::uint8_t* rdram, std::int32_t node, float dx, float dy, float dz, float px,
                                       float py, float pz) {
    const std::uint32_t transform = guest_scene_node_transform(rdram, node);
    // A node without a transform inside guest memory is left alone.
    if (!guest_ram_span().holds(transform, kTransformBytes)) return;
    const std::uint32_t position = transform + kTransformPosition;
    // The direction is put in the position field for a moment, because the matrix routine reads
    // its forward vector from guest memory. The real position must be written after that call, or
    // the node would end up at the direction's coordinates.
    write_f32(rdram, position, dx);
    write_f32(rdram, position + 4, dy);
    write_f32(rdram, position + 8, dz);
    guest_mat3_from_forward(rdram, position, transform);
    write_f32(rdram, position, px);
    write_f32(rdram, position + 4, py);
    write_f32(rdram, position + 8, pz);
}

// A negative part sets every part. Returns 0 when the handle leads to no readable definition or
// the part is out of range, and 1 otherwise, even when a negative part finds a count of 0.
std::uint32_t guest_object_def_set_entry_value(std::uint8_t* rdram, std::uint16_t handle, std::int32_t part,
                                               std::uint16_t value) {
    const std::uint32_t def = object_def_of_handle(rdram, handle);
    if (!guest_ram_span().holds(def, kObjectDefSize)) return 0;
    const std::int32_t count = mem_s16(rdram, def + kObjectDefPartCount);
    auto set = [rdram, def, value](std::int32_t k) {
        const std::uint32_t entry = def + kPartValues + kObjectDefPartSize * static_cast<std::uint32_t>(k);
        write_u16(rdram, entry, value);
        // The mark is added with OR so that the entry's other flags survive.
        write_u16(rdram, entry + 2, static_cast<std::uint16_t>(mem_u16(rdram, entry + 2) | kValueChanged));
    };
    // Holds the loop to the room in the definition even if the stored count is larger.
    const std::int32_t parts = std::min<std::int32_t>(count, kObjectDefMaxParts);
    if (part >= 0) {
        if (part >= count || part >= static_cast<std::int32_t>(kObjectDefMaxParts)) return 0;
        set(part);
        return 1;
    }
    for (std::int32_t k = 0; k < parts; ++k) set(k);
    return 1;
}

void vehicle_effect_update_point_0(std::uint8_t* rdram, GuestCpuContext* ctx) { update_point(rdram, ctx, kPoint0); }
void vehicle_effect_update_point_1(std::uint8_t* rdram, GuestCpuContext* ctx) { update_point(rdram, ctx, kPoint1); }
void vehicle_effect_update_point_2(std::uint8_t* rdram, GuestCpuContext* ctx) { update_point(rdram, ctx, kPoint2); }
void vehicle_effect_update_point_3(std::uint8_t* rdram, GuestCpuContext* ctx) { update_point(rdram, ctx, kPoint3); }

void vehicle_effect_update_centre(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t effect = arg_u32(rdram, ctx, 0);
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, effect + go::kVehicle));
    if (v >= kVehicleCount) {
        runtime::return_u32(ctx, step_effect(rdram, effect, kPointEffectHandleEntry, false, false, {}));
        return;
    }
    const std::uint32_t vehicle = vehicle_record(v);
    const std::uint32_t race = vehicle_race_record(v);
    // Stands in for the flag bit but not for the speed: a forced effect still needs speed 13.
    const std::uint8_t forced = mem_u8(rdram, race + race::kCentreEffect);
    const bool burning = effect_speed(rdram, race) >= kCentreSpeed &&
                         (forced != 0 || (mem_u32(rdram, vehicle + vehicle::kFlags) & 0x800u) != 0);
    // 0x544 is the radius of wheel 3, the rear right one. A forced effect uses the fixed height
    // 2.0 instead.
    const float h = forced != 0 ? 2.0f : vf(rdram, race + 0x544);
    // Takes height and length from the rear right wheel mount but sets x to 0, which puts the
    // effect on the centre line, 2.0 behind that mount.
    const Position p{0.0f, vf(rdram, vehicle + 0xD8) + h, vf(rdram, vehicle + 0xDC) - 2.0f};
    runtime::return_u32(ctx, step_effect(rdram, effect, kPointEffectHandleEntry,
                                         static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) != 0, burning, p));
}

// Lets game code supply the condition and position itself. Only the low 16 bits of a0 count, so
// 0x10000 means inactive, while a1 is tested as a whole word.
void vehicle_effect_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Position p{runtime::fpr_float(*ctx, 20), runtime::fpr_float(*ctx, 22), runtime::fpr_float(*ctx, 24)};
    runtime::return_u32(
        ctx, step_effect(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kS1]),
                         static_cast<std::uint32_t>(ctx->r[runtime::kS2]),
                         static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)) != 0, arg_u32(rdram, ctx, 1) != 0, p));
}

void scene_node_orient_and_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto& c = *ctx;
    guest_scene_node_orient_and_place(rdram, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)),
                                      runtime::fpr_float(c, 12), runtime::fpr_float(c, 14), runtime::fpr_float(c, 16),
                                      runtime::fpr_float(c, 20), runtime::fpr_float(c, 22), runtime::fpr_float(c, 24));
}

// The part is sign-extended from 16 bits, so 0xFFFF arrives as -1 and selects every part.
void object_def_set_entry_value(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_object_def_set_entry_value(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)),
                                                              static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
                                                              static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2))));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVehiclePointEffectRows[] = {
    {routine::object_def_set_entry_value, object_def_set_entry_value, 0},
    {routine::scene_node_orient_and_place, scene_node_orient_and_place, 0},
    {routine::vehicle_effect_step, vehicle_effect_step, 0},
    {routine::vehicle_effect_update_centre, vehicle_effect_update_centre, 0},
    {routine::vehicle_effect_update_point_2, vehicle_effect_update_point_2, 0},
    {routine::vehicle_effect_update_point_0, vehicle_effect_update_point_0, 0},
    {routine::vehicle_effect_update_point_3, vehicle_effect_update_point_3, 0},
    {routine::vehicle_effect_update_point_1, vehicle_effect_update_point_1, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_point_effect_rows() { return kVehiclePointEffectRows; }

}  // namespace game
