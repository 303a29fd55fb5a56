// A touched course part reacts once: the race code has already marked it triggered and noted
// the vehicle. Damage goes to the vehicle for the part's owner (less from ahead for a vehicle
// holding item 5, which also lengthens that vehicle while it holds it); a pickup hands out its
// item with the item's count (a second pickup of the held item adds to the count in one byte,
// wrapping as the game's byte does), unless the vehicle is barred from pickups, when the pickup
// stays; a collectable counts once per player with a view; the other actions start the game
// object whose routine moves the part, turning the part first, and with no object free they
// leave the part as it was.
//
// The vehicle byte and the owner byte come from the part record; an index outside the six
// vehicles changes nothing. Vectors and matrices handed to the game's routines live on the
// guest stack.
#include "game/main_loop/course_part_actions.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kItemHeldForDamage = 5;
constexpr std::int32_t kDamageFromAhead = 280;
// Equal to kFullHealth, while the reduced figure of 280 is 35 percent of it.
constexpr std::int32_t kDamage = 800;
constexpr std::uint32_t kSoundBalance = 2;
constexpr std::uint32_t kHideMode = 0;
constexpr std::uint32_t kViewMode = 1;
constexpr std::uint32_t kBarredFromPickups = 0x10;
constexpr std::int32_t kFirstPickup = 350;
constexpr std::int32_t kLastPickup = 360;
constexpr std::int16_t kFullHealth = 800;
constexpr std::int32_t kLengtheningItem = 5;
constexpr float kLengthening = 3.0f;
constexpr float kHeadingScale = 0.125f;
constexpr float kThrowTimer = 5.0f;
constexpr float kEffectSize = 0.4f;
// Compared with the type id in the part's type row, not with the part's own kTypeId, which
// part_action_throw reads separately to choose the upward kick.
constexpr std::int16_t kCheatType = 236;

// Pickup kinds that set no item: health and the two vehicle effects.
constexpr std::int32_t kHealthPickup = 353;
constexpr std::int32_t kEffectPickup354 = 354;
constexpr std::int32_t kEffectPickup359 = 359;
// Both effect masks are ORed into kTypeSixFlags, so a vehicle can carry the two effects at once:
// 0x01 with 0x0A (bits 1 and 3) gives 0x0B.
constexpr std::uint32_t kEffect354Flags = 0x01;
constexpr std::uint32_t kEffect359Flags = 0x0A;
constexpr float kEffect354Time = 30.0f;

// The thrown part's data block: turn rates about x, y and z, then its velocity.
constexpr std::uint32_t kThrownTurnRates = 0x00;
constexpr std::uint32_t kThrownVelocity = 0x0C;
// Two Vec3 of 12 bytes each. part_action_throw wants this many bytes of guest RAM behind the data
// address before it writes there.
constexpr std::uint32_t kThrownBytes = 0x18;
// Type ids whose throw adds 1.0 to the upward speed; other kinds get 2.0.
constexpr std::int16_t kLightThrownKinds[] = {339, 237};

// The collectable's data block.
constexpr std::uint32_t kCollectableBytes = 0x4C;
// The fields sit far apart in the block: the last one starts at 0x4A and is two bytes long, which
// gives the 0x4C bytes part_action_collect asks for.
constexpr std::uint32_t kCollectableNode = 0x00;
constexpr std::uint32_t kCollectableViews = 0x48;  // u16
constexpr std::uint32_t kCollectableBit = 0x4A;    // u16

Vec3 scaled(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }

// The part and the vehicle that touched it.
struct Touch {
    // Guest address of the part record, as are row, vehicle and race for their own records. Only v
    // is a plain number, the vehicle's index.
    std::uint32_t part;
    std::uint32_t row;
    std::int32_t v;
    std::uint32_t vehicle;
    std::uint32_t race;
};

// Fills `t` from the part's toucher byte, read as signed, so 0xFF becomes -1 and is refused. On
// false, part, row and v are set but vehicle and race are not, so callers must return before using
// those two.
bool touched_by_vehicle(const std::uint8_t* rdram, std::uint32_t part, Touch& t) {
    t.part = part;
    t.row = course_part_type_row(mem_s16(rdram, part + course_part::kTypeRow));
    t.v = mem_s8(rdram, part + course_part::kToucher);
    if (t.v < 0 || t.v >= static_cast<std::int32_t>(kVehicleCount)) return false;
    t.vehicle = vehicle_record(static_cast<std::uint32_t>(t.v));
    t.race = vehicle_race_record(static_cast<std::uint32_t>(t.v));
    return true;
}

void clear_flags(std::uint8_t* rdram, std::uint32_t part, std::uint8_t flags) {
    write_u8(rdram, part + course_part::kFlags,
             static_cast<std::uint8_t>(mem_u8(rdram, part + course_part::kFlags) & ~flags));
}

void set_flags(std::uint8_t* rdram, std::uint32_t part, std::uint8_t flags) {
    write_u8(rdram, part + course_part::kFlags,
             static_cast<std::uint8_t>(mem_u8(rdram, part + course_part::kFlags) | flags));
}

// The position goes over as the address inside the part record, not as a copy, and the sound
// number comes from the part's type row, so parts of one type share a sound.
void play_sound(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Touch& t) {
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, t.row + course_part_type::kSound))
        .s32(t.v)
        .u32(t.part + course_part::kPosition)
        .u32(kSoundBalance)
        .call(routine::vehicle_sound_play_directional);
}

// Despite the name, the mode decides what happens: kHideMode is used here with kAllViews,
// kViewMode with the bit of a single view.
void hide_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t node, std::uint32_t mode,
               std::uint32_t views) {
    GuestCall(rdram, ctx).u32(node).u32(mode).u32(views).call(routine::scene_node_set_flags);
}

// A game object for the part, its routine the type row's; 0 when none is free.
std::uint32_t take_object(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Touch& t, float timer) {
    // The object is filled in but not yet on the running list; start_object puts it there. A
    // caller that gets a non-zero result must go on to start_object, so every check that can
    // refuse the action belongs before this call.
    const std::uint32_t object = GuestCall(rdram, ctx).call(routine::object_alloc);
    if (object == 0) return 0;
    runtime::write_u16(rdram, object + game_object::kFrame, 0);
    write_u32(rdram, object + game_object::kWord, t.part);
    write_u32(rdram, object + game_object::kRoutine, mem_u32(rdram, t.row + course_part_type::kUpdate));
    write_f32(rdram, object + game_object::kTimer, timer);
    return object;
}

// The object pushed on the running list and the part's sound played.
void start_object(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Touch& t, std::uint32_t object) {
    // The old head has to be stored as the new object's next before the head is overwritten, or
    // the objects already on the list would be lost.
    write_u32(rdram, object + game_object::kNext, mem_u32(rdram, g_object_list.address));
    write_u32(rdram, g_object_list.address, object);
    play_sound(rdram, ctx, t);
}

// mat3_from_forward of `forward` into `matrix`.
void matrix_from_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Vec3 forward, std::uint32_t matrix) {
    // The vector is kept in a frame of its own, which ends with this function. `matrix` must be a
    // guest address that outlives it: the part's orientation or the caller's own frame.
    runtime::GuestStackFrame frame(ctx, 12);
    const std::uint32_t at = frame.address();
    write_vec3(rdram, at, forward);
    GuestCall(rdram, ctx).u32(at).u32(matrix).call(routine::mat3_from_forward);
}

void hand_out_item(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Touch& t, std::int32_t item) {
    // Only the low byte of the table word counts. With 250 left and a count of 10, a repeated
    // pickup stores 260 as 4, while a change of item stores the 10 and drops what was left of the
    // old one.
    const auto count =
        static_cast<std::uint8_t>(mem_u32(rdram, kPickupItemCounts + 4 * static_cast<std::uint32_t>(item)));
    if (mem_s8(rdram, t.vehicle + vehicle::kItem) == item) {
        write_u8(rdram, t.vehicle + vehicle::kRamsLeft,
                 static_cast<std::uint8_t>(mem_u8(rdram, t.vehicle + vehicle::kRamsLeft) + count));
    } else {
        write_u8(rdram, t.vehicle + vehicle::kItem, static_cast<std::uint8_t>(item));
        write_u8(rdram, t.vehicle + vehicle::kRamsLeft, count);
    }
    // Reached for a repeated pickup too. The length is worked out from the model's table row each
    // time, not from the record's present value, so a second item 5 doesn't lengthen the vehicle
    // again.
    if (item != kLengtheningItem) return;
    const std::uint32_t row = kCollisionBoxes + 16 * std::uint32_t{mem_u8(rdram, t.race + race::kModel)};
    const float length = mem_f32(rdram, row) + kLengthening;
    // The same length goes to two places 12 bytes apart, one Vec3 from the other, so the two must
    // be changed together.
    write_f32(rdram, t.race + race::kCollisionCorners + 20, length);
    write_f32(rdram, t.race + race::kCollisionCorners + 8, length);
    const float second = mem_f32(rdram, row + 4);
    // The contact radius has to cover the longer end of the box. With row values 6, 7, 2 and 6 the
    // length becomes 9, which beats 7, and the radius is the root of 81 + 4 + 36, that is 11.
    const float longest = length > second ? length : second;
    const float third = mem_f32(rdram, row + 8);
    const float fourth = mem_f32(rdram, row + 12);
    GuestCall root(rdram, ctx);
    root.f32(longest * longest + third * third + fourth * fourth).call(routine::sqrtf);
    write_f32(rdram, t.race + race::kContactRadius, root.result_f32());
}

// How the part is turned before its object runs: not at all, along the vehicle's velocity, by a
// fixed angle about y when it faces along that velocity, or along the velocity through a matrix on
// the stack.
enum class Turn { kNone, kLaunch, kFacing, kAligned };

// Common body of the four start actions. `timer` is the guest address of a float, read here, while
// `steps` is the value itself. The order is touch check, object, turn, flags, list and sound, so
// nothing is turned or heard unless an object was obtained.
void start_part_object(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Turn turn, std::int16_t steps,
                       std::uint32_t timer) {
    Touch t{};
    if (!touched_by_vehicle(rdram, runtime::arg_u32(rdram, ctx, 0), t)) return;
    // The step count is stored before the object is asked for, except for kAligned, which stores
    // it only once an object is there. For the other turns the new count therefore stays in the
    // part even when no object is free.
    if (turn != Turn::kAligned)
        runtime::write_u16(rdram, t.part + course_part::kSteps, static_cast<std::uint16_t>(steps));
    const std::uint32_t object = take_object(rdram, ctx, t, mem_f32(rdram, timer));
    // The armed and triggered flags are still set at this point, because they are cleared only
    // after the object has been obtained.
    if (object == 0) return;
    if (turn == Turn::kAligned)
        runtime::write_u16(rdram, t.part + course_part::kSteps, static_cast<std::uint16_t>(steps));
    const Vec3 heading = read_vec3(rdram, t.vehicle + vehicle::kVelocity);
    const std::uint32_t orientation = t.part + course_part::kOrientation;
    switch (turn) {
        case Turn::kNone:
            break;
        case Turn::kLaunch:
            matrix_from_forward(rdram, ctx, scaled(heading, kHeadingScale), orientation);
            break;
        case Turn::kFacing: {
            const Vec3 forward = read_vec3(rdram, t.part + course_part::kThirdRow);
            // A positive dot product means the part's third row points along the vehicle's travel.
            // With a third row of (0, 0, 1) and a velocity of (3, 0, 4) it is 4, so the part is
            // turned; at zero or below it keeps its orientation.
            if (forward.x * heading.x + forward.y * heading.y + forward.z * heading.z > 0.0f) {
                GuestCall(rdram, ctx)
                    .f32(mem_f32(rdram, kFacingPartTurn))
                    .u32(orientation)
                    .call(routine::mat3_rotate_y);
            }
            break;
        }
        case Turn::kAligned: {
            // Nine floats for the matrix. The frame must stay open until mat3_copy has read it,
            // hence the braces around this case.
            runtime::GuestStackFrame frame(ctx, 36);
            const std::uint32_t matrix = frame.address();
            matrix_from_forward(rdram, ctx, heading, matrix);
            GuestCall(rdram, ctx).u32(matrix).u32(orientation).call(routine::mat3_copy);
            break;
        }
    }
    clear_flags(rdram, t.part, course_part::kArmed | course_part::kTriggered);
    start_object(rdram, ctx, t, object);
}

}  // namespace

void part_action_damage(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Touch t{};
    if (!touched_by_vehicle(rdram, runtime::arg_u32(rdram, ctx, 0), t)) return;
    // A vehicle already out of play takes no damage, and the part stays armed with no sound
    // played.
    if (mem_u8(rdram, t.race + race::kOutOfPlay) != 0) return;
    std::int32_t damage = kDamage;
    if (mem_s8(rdram, t.vehicle + vehicle::kItem) == kItemHeldForDamage) {
        runtime::GuestStackFrame frame(ctx, 24);
        const std::uint32_t at = frame.address();
        const Vec3 centre = read_vec3(rdram, t.part + course_part::kCentre);
        const Vec3 position = read_vec3(rdram, t.vehicle + vehicle::kPosition);
        // The vector runs from the vehicle to the part's centre. The transform puts it into the
        // vehicle's frame, with the result written 12 bytes further on in the same stack frame.
        write_vec3(rdram, at, {centre.x - position.x, centre.y - position.y, centre.z - position.z});
        GuestCall(rdram, ctx)
            .u32(at)
            .u32(at + 12)
            .u32(t.vehicle + vehicle::kOrientation)
            .call(routine::vec3_transform_mat3);
        // Offset 20 is the z of the result, 12 + 8. Zero or more counts as ahead and lowers the
        // damage from 800 to 280; a part behind the vehicle does the full 800 even with the item
        // held.
        if (mem_f32(rdram, at + 20) >= 0.0f) damage = kDamageFromAhead;
    }
    const std::int32_t owner = mem_s8(rdram, t.part + course_part::kOwner);
    GuestCall(rdram, ctx)
        .u32(vehicle_record(static_cast<std::uint32_t>(owner)))
        .u32(t.vehicle)
        .s32(damage)
        .call(routine::overlay_b_vehicle_damage);
    // kTriggered is left set here, unlike in the start and throw actions, which clear both flags.
    clear_flags(rdram, t.part, course_part::kArmed);
    play_sound(rdram, ctx, t);
}

// Serves two cases told apart by kTriggered: without it the part is only counted and hidden, and
// no vehicle is looked up; with it the touching vehicle gets the pickup.
void func_8010D3C0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Touch t{};
    const std::uint32_t part = runtime::arg_u32(rdram, ctx, 0);
    const std::uint8_t flags = mem_u8(rdram, part + course_part::kFlags);
    if ((flags & course_part::kTriggered) == 0) {
        // Counted without a touch: the part leaves the course.
        GuestCall(rdram, ctx).call(routine::overlay_b_marker_count_increment);
        write_u8(rdram, part + course_part::kFlags,
                 static_cast<std::uint8_t>((flags & ~course_part::kArmed) | course_part::kCountedUntriggered));
        hide_node(rdram, ctx, mem_u32(rdram, part + course_part::kNode), kHideMode, kAllViews);
        return;
    }
    if (!touched_by_vehicle(rdram, part, t)) return;
    clear_flags(rdram, part, course_part::kArmed | course_part::kTriggered);
    // Both flags were just cleared, so setting kArmed again leaves the pickup armed and
    // untriggered, ready for another touch. The return comes before the sound, so a barred vehicle
    // hears nothing.
    if ((mem_u32(rdram, t.vehicle + vehicle::kFlags) & kBarredFromPickups) != 0) {
        set_flags(rdram, part, course_part::kArmed);
        return;
    }
    play_sound(rdram, ctx, t);
    const std::int32_t kind = mem_s16(rdram, part + course_part::kTypeId);
    // The sound has already played, so a kind outside 350 to 360 is used up with its sound but
    // gives nothing.
    if (kind < kFirstPickup || kind > kLastPickup) return;
    switch (kind) {
        case kHealthPickup:
            // Health is set to the full value, not added to, so the pickup gives the same result
            // whatever the vehicle had left.
            runtime::write_u16(rdram, t.vehicle + vehicle::kHealth, kFullHealth);
            return;
        case kEffectPickup354:
            write_u32(rdram, t.vehicle + vehicle::kTypeSixFlags,
                      mem_u32(rdram, t.vehicle + vehicle::kTypeSixFlags) | kEffect354Flags);
            write_u8(rdram, t.vehicle + vehicle::kTypeSixAlphaMode, 1);
            write_f32(rdram, t.vehicle + vehicle::kTypeSixValue390, kEffect354Time);
            write_u8(rdram, t.vehicle + vehicle::kTypeSixAlpha, 255);
            write_f32(rdram, t.vehicle + vehicle::kTypeSixValue3A8, mem_f32(rdram, kPickup354Value));
            return;
        case kEffectPickup359:
            write_u32(rdram, t.vehicle + vehicle::kTypeSixFlags,
                      mem_u32(rdram, t.vehicle + vehicle::kTypeSixFlags) | kEffect359Flags);
            write_f32(rdram, t.vehicle + vehicle::kTypeSixValue394, mem_f32(rdram, kPickup359First));
            write_f32(rdram, t.vehicle + vehicle::kTypeSixValue39C, 0.0f);
            write_f32(rdram, t.vehicle + vehicle::kTypeSixValue398, mem_f32(rdram, kPickup359Second));
            return;
        default:
            hand_out_item(rdram, ctx, t, pickup_item(kind));
            return;
    }
}

// Turns the part along an eighth of the vehicle's velocity, with 7 steps.
void part_action_launch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    start_part_object(rdram, ctx, Turn::kLaunch, 7, kLaunchedPartTimer);
}

// The only start action that leaves the part's orientation alone; it also has the most steps, 12.
void part_action_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    start_part_object(rdram, ctx, Turn::kNone, 12, kStartedPartTimer);
}

void part_action_start_facing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    start_part_object(rdram, ctx, Turn::kFacing, 7, kFacingPartTimer);
}

// Uses the vehicle's velocity unscaled, where the launch action takes an eighth of it.
void part_action_start_aligned(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    start_part_object(rdram, ctx, Turn::kAligned, 4, kAlignedPartTimer);
}

void part_action_throw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Touch t{};
    if (!touched_by_vehicle(rdram, runtime::arg_u32(rdram, ctx, 0), t)) return;
    const bool cheat_type = mem_s16(rdram, t.row + course_part_type::kTypeId) == kCheatType;
    const std::uint32_t node = mem_u32(rdram, t.part + course_part::kNode);
    // Tested before the other switch, so with both on the vehicle gets its cheat shape and no
    // effect is spawned. Either way the part is hidden and the function returns without taking an
    // object.
    if (cheat_type && mem_u8(rdram, g_cheat_switch_2.address) != 0) {
        write_u8(rdram, t.vehicle + vehicle::kCheatShape, 1);
        hide_node(rdram, ctx, node, kHideMode, kAllViews);
        clear_flags(rdram, t.part, course_part::kArmed | course_part::kTriggered);
        return;
    }
    if (cheat_type && mem_u8(rdram, g_cheat_switch_1.address) != 0) {
        hide_node(rdram, ctx, node, kHideMode, kAllViews);
        GuestCall(rdram, ctx)
            .u32(t.part + course_part::kCentre)
            .u32(0)
            .f32(kEffectSize)
            .u32(1)
            .call(routine::effect_object_spawn);
        // Written only when the byte is 0, so another non-zero value already there is kept.
        if (mem_u8(rdram, t.race + race::kOutOfPlay) == 0) write_u8(rdram, t.race + race::kOutOfPlay, 1);
        clear_flags(rdram, t.part, course_part::kArmed | course_part::kTriggered);
        return;
    }
    const std::uint32_t data = mem_u32(rdram, t.part + course_part::kData);
    // Checked before take_object, since an object taken and then abandoned would never reach the
    // running list.
    if (runtime::guest_ram_bytes_from(data) < kThrownBytes) return;
    const std::uint32_t object = take_object(rdram, ctx, t, kThrowTimer);
    if (object == 0) return;
    clear_flags(rdram, t.part, course_part::kArmed | course_part::kTriggered);
    const Vec3 velocity = scaled(read_vec3(rdram, t.vehicle + vehicle::kVelocity), kHeadingScale);
    write_vec3(rdram, data + kThrownVelocity, velocity);
    runtime::GuestStackFrame frame(ctx, 36);
    const std::uint32_t matrix = frame.address();
    // Built from the velocity before the upward kick, so the part points along the vehicle's
    // travel and not along its own flight path.
    matrix_from_forward(rdram, ctx, velocity, matrix);
    const std::int16_t kind = mem_s16(rdram, t.part + course_part::kTypeId);
    const bool light = kind == kLightThrownKinds[0] || kind == kLightThrownKinds[1];
    // Adds to the y just stored. A vehicle velocity of (8, 0, 16) is stored as (1, 0, 2) and
    // becomes (1, 2, 2), or (1, 1, 2) for the two light kinds.
    write_f32(rdram, data + kThrownVelocity + 4, mem_f32(rdram, data + kThrownVelocity + 4) + (light ? 1.0f : 2.0f));
    write_vec3(rdram, data + kThrownTurnRates, {0.0f, 12.0f, 15.0f});
    GuestCall(rdram, ctx).u32(matrix).u32(t.part + course_part::kOrientation).call(routine::mat3_copy);
    start_object(rdram, ctx, t, object);
}

void part_action_collect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Touch t{};
    const std::uint32_t part = runtime::arg_u32(rdram, ctx, 0);
    // Cleared before any check, so each early return below leaves the part untriggered. kArmed
    // isn't touched in this function.
    clear_flags(rdram, part, course_part::kTriggered);
    if (!touched_by_vehicle(rdram, part, t)) return;
    const std::int32_t view = mem_s8(rdram, t.vehicle + vehicle::kOwnView);
    // A vehicle without a view of its own can't collect: the part stays visible and no progress
    // bit is set.
    if (view < 0) return;
    const std::uint32_t data = mem_u32(rdram, part + course_part::kData);
    if (runtime::guest_ram_bytes_from(data) < kCollectableBytes) return;
    const std::uint32_t bit = runtime::mem_u16(rdram, data + kCollectableBit);
    // Progress is kept by vehicle number. A second touch by the same vehicle stops here, so it
    // plays no sound and leaves the view mask alone.
    if (GuestCall(rdram, ctx).s32(t.v).u32(bit).call(routine::progress_bit_test) != 0) return;
    GuestCall(rdram, ctx).s32(t.v).u32(bit).call(routine::progress_bit_set);
    const std::uint32_t view_bit = 1u << (static_cast<std::uint32_t>(view) & 31u);
    hide_node(rdram, ctx, mem_u32(rdram, part + course_part::kNode), kViewMode, view_bit);
    hide_node(rdram, ctx, mem_u32(rdram, data + kCollectableNode), kViewMode, view_bit);
    // Drops this view from the mask of views still to collect. With 0x0F and view 2 the bit is 4
    // and 0x0B remains; the part is marked finished only when the last bit goes.
    const auto views = static_cast<std::uint16_t>(runtime::mem_u16(rdram, data + kCollectableViews) & ~view_bit);
    runtime::write_u16(rdram, data + kCollectableViews, views);
    if (views == 0) set_flags(rdram, part, course_part::kFinished);
    play_sound(rdram, ctx, t);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kCoursePartActionRows[] = {
    {routine::part_action_damage, part_action_damage, 0},
    {routine::func_8010D3C0, func_8010D3C0, 0},
    {routine::part_action_launch, part_action_launch, 0},
    {routine::part_action_start, part_action_start, 0},
    {routine::part_action_start_facing, part_action_start_facing, 0},
    {routine::part_action_throw, part_action_throw, 0},
    {routine::part_action_collect, part_action_collect, 0},
    {routine::part_action_start_aligned, part_action_start_aligned, 0},
};

}  // namespace

runtime::GuestFunctionRows course_part_action_rows() { return kCoursePartActionRows; }

}  // namespace game
