// Every effect of the pool is visited once in list order, its successor read first so an
// effect may remove itself (its scene node freed alone, the item given back to the pool). The
// walk is bounded by the pool's size, and an effect naming no vehicle or no scene node of the
// table is removed rather than followed. An attached effect of a vehicle with no view of its
// own is neither hidden nor shown there. Frame images step through the game's image tables,
// the counter kept inside them.
#include "game/flow/vehicle_effect_update.h"

#include <array>

#include "game/core_services/effect_particles.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace item = effect_particle;

// Moves, animates and retires the pool's effects once per call. vehicle_effects_update decodes an
// item's flags and hands it to one of three updates: attached to a vehicle's contact point,
// pulsing over a vehicle, or flying free. Position, counter and timer live in the item; scale,
// image and alpha live in its scene node. The item's fields change meaning with the kind:
// kVelocity is an offset for attached and pulsing effects and a speed for free ones, and kLifetime
// is a target scale for pulsing effects and seconds left for free ones.
constexpr std::uint32_t kAttached = 0x10;
constexpr std::uint32_t kForwardFrames = 0x1;
constexpr std::uint32_t kTypeShift = 17;
constexpr std::uint32_t kTypeMask = 15;
constexpr std::uint32_t kPulsing = 5;
constexpr std::uint32_t kJittering = 4;
constexpr std::uint32_t kFirstLargeType = 6;
// A counter value used as a state: a pulsing effect with -1 is still growing to its full scale,
// and from 0 up the counter is the step of the pulse.
constexpr std::int16_t kGrowing = -1;
constexpr std::int16_t kImageFrames = 8;
constexpr std::int16_t kPulseSteps = 15;
// Steps 0 to 7 of the 15 shrink the node and steps 8 to 14 enlarge it.
constexpr std::int16_t kPulseShrinkSteps = 8;
constexpr std::int16_t kWanted = 2;
constexpr std::int32_t kLeastDrive = 10;
constexpr std::int32_t kFullDrive = 90;
constexpr std::uint8_t kFadeStep = 9;
constexpr std::int8_t kOwnCamera = 2;
constexpr std::int8_t kFirstAnimatedTrack = 6;
// Shifted left by the effect's type to give a bit in its vehicle's flag word: type 2 uses 0x400.
constexpr std::uint32_t kEffectFlagBits = 0x100;  // type n (0..3) << n
constexpr std::uint32_t kNodeAlpha = scene_node::kColour + 3;

// The tuning floats.
float tuning(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }
// These are guest addresses, not values. Each use reads the float again, and some floats serve
// more than one purpose, so changing one in memory can alter several kinds of effect.
constexpr std::uint32_t kStepLarge = kEffectTuning + 0x00;  // types 6 and up, the pulse step
constexpr std::uint32_t kBase = kEffectTuning + 0x04;       // jitter offset, attached scale base
constexpr std::uint32_t kRange = kEffectTuning + 0x08;      // attached scale range
constexpr std::uint32_t kAttachedFrameTime = kEffectTuning + 0x0C;
constexpr std::uint32_t kGrowthStep = kEffectTuning + 0x10;
constexpr std::uint32_t kJitterX = kEffectTuning + 0x14;
constexpr std::uint32_t kJitterZOffset = kEffectTuning + 0x18;
constexpr std::uint32_t kJitterScaleStep = kEffectTuning + 0x1C;
constexpr std::uint32_t kFreeFrameTime = kEffectTuning + 0x20;
constexpr std::uint32_t kStepSmall = kEffectTuning + 0x24;

constexpr std::uint32_t pool_first_used() { return g_effect_particle_pool.address + pool_list::kFirstUsed; }

// Addresses and indices for one visit. No field values are cached, so the helpers read back what
// an earlier step of the same update has written.
struct Effect {
    std::uint32_t address;
    std::int32_t node;
    std::uint32_t node_address;
    std::uint32_t vehicle;
};

void remove(std::uint8_t* rdram, GuestCpuContext* ctx, const Effect& e) {
    // An item can name no valid node, in which case node_address was computed for node 0 as a
    // filler. Testing e.node here keeps that unrelated node from being freed.
    if (is_scene_node(e.node)) GuestCall(rdram, ctx).s32(e.node).u32(0).u32(0).call(routine::scene_node_free_recursive);
    GuestCall(rdram, ctx).u32(g_effect_particle_pool.address).u32(e.address).call(routine::pool_list_remove);
}

float node_scale(const std::uint8_t* rdram, const Effect& e) {
    return mem_f32(rdram, e.node_address + scene_node::kScale);
}
void set_node_scale(std::uint8_t* rdram, const Effect& e, float scale) {
    write_f32(rdram, e.node_address + scene_node::kScale, scale);
}

// The image of frame `counter` (of 8) from a halfword table.
void show_frame(std::uint8_t* rdram, const Effect& e, std::uint32_t table, std::int16_t counter) {
    // A counter outside 0 to 7 leaves the current image in place and keeps the read inside the
    // table. Frame 3 is the halfword at table + 6.
    if (counter < 0 || counter >= kImageFrames) return;
    write_u16(rdram, e.node_address + scene_node::kKind,
              mem_u16(rdram, table + 2 * static_cast<std::uint32_t>(counter)));
}

std::int16_t counter(const std::uint8_t* rdram, const Effect& e) { return mem_s16(rdram, e.address + item::kVariant); }
void set_counter(std::uint8_t* rdram, const Effect& e, std::int16_t value) {
    write_u16(rdram, e.address + item::kVariant, static_cast<std::uint16_t>(value));
}

// The frame timer run down by dt; true when it has run out.
bool timer_ran_out(std::uint8_t* rdram, const Effect& e, float dt) {
    // The reduced time is stored whether or not it ran out, so a caller that gets true has to load
    // a new frame time. With 0.01 left and a dt of 0.03 the timer goes to -0.02 and reports true;
    // the overshoot is not carried over.
    const float left = mem_f32(rdram, e.address + item::kConstant) - dt;
    write_f32(rdram, e.address + item::kConstant, left);
    return left <= 0.0f;
}

void update_attached(std::uint8_t* rdram, GuestCpuContext* ctx, const Effect& e, std::uint32_t type, float dt) {
    const std::uint32_t v = vehicle_record(e.vehicle);
    const std::uint32_t race_record = vehicle_race_record(e.vehicle);
    // The shift rounds down, so the two directions differ slightly at the limit: a speed of 37
    // gives 9 and the effect is removed, while -37 gives -10 and it stays.
    const auto drive = static_cast<std::int16_t>(mem_s16(rdram, v + vehicle::kSpeed) >> 2);
    const std::int32_t magnitude = drive < 0 ? -drive : drive;

    const std::int8_t view = mem_s8(rdram, v + vehicle::kOwnView);
    // The range test also keeps the shift valid. View 2 works on bit 4: it is set on the node when
    // the camera mode is 2 or more and cleared below that.
    if (view >= 0 && view < 4) {
        const std::uint32_t bit = 1u << view;
        if (mem_s8(rdram, v + vehicle::kCameraMode) >= kOwnCamera) {
            GuestCall(rdram, ctx).s32(e.node).u32(1).u32(bit).call(routine::scene_node_set_flags);
        } else {
            GuestCall(rdram, ctx).s32(e.node).u32(0).u32(bit).call(routine::scene_node_clear_flags);
        }
    }

    // The type doubles as the contact index. Type 2 reads the surface halfword at +4 and the
    // contact point at +24, and owns flag bit 0x400. The effect lasts while that surface value is
    // 2 and the drive is at least 10 in either direction.
    if (mem_s16(rdram, race_record + race::kSurfaces + 2 * type) != kWanted || magnitude < kLeastDrive) {
        if (type < 4) {
            // The vehicle's bit is cleared together with the removal so the word does not go on
            // claiming an effect that is gone. Types from 4 up have no bit.
            const std::uint32_t flags = g_vehicle_effect_flags.address + 4 * e.vehicle;
            write_u32(rdram, flags, mem_u32(rdram, flags) & ~(kEffectFlagBits << type));
        }
        // The item and its node are given back here, so nothing may read or write them afterwards;
        // hence the return.
        remove(rdram, ctx, e);
        return;
    }

    {
        // Guest routines need guest addresses, so the vector (12 bytes) and the matrix (36) sit on
        // the guest stack. The enclosing block gives the frame back as soon as the copy is made.
        runtime::GuestStackFrame scratch(ctx, 48);
        const std::uint32_t direction = scratch.address(0);
        const std::uint32_t matrix = scratch.address(12);
        for (std::uint32_t k = 0; k < 3; ++k)
            write_f32(rdram, direction + 4 * k, mem_f32(rdram, v + vehicle::kVelocity + 4 * k));
        GuestCall(rdram, ctx).u32(direction).call(routine::vec3_normalize_in_place);
        GuestCall(rdram, ctx).u32(direction).u32(matrix).call(routine::mat3_from_forward);
        GuestCall(rdram, ctx).u32(matrix).u32(e.address + item::kTransform).call(routine::mat3_copy);
    }

    // The scaling works in place on a matrix rebuilt just above. Without that rebuild the factor
    // would compound from frame to frame. From a magnitude of 90 the matrix stays unscaled.
    if (magnitude < kFullDrive) {
        const auto amount = static_cast<float>(magnitude);
        // Reversing has its own ramp: a drive of -35 gives 0.25 + 0.75 * 35 / 70 = 0.625. Forward
        // drive uses the two tuning floats over 90.
        const float factor =
            drive >= 0 ? tuning(rdram, kBase) + tuning(rdram, kRange) * amount / 90.0f : 0.25f + 0.75f * amount / 70.0f;
        for (std::uint32_t k = 0; k < 9; ++k) {
            const std::uint32_t at = e.address + item::kTransform + 4 * k;
            write_f32(rdram, at, mem_f32(rdram, at) * factor);
        }
    }

    const std::uint32_t point = v + vehicle::kWheelContacts + 12 * type;
    for (std::uint32_t k = 0; k < 3; ++k) {
        // For an attached effect kVelocity is a fixed offset from the contact point, so it is
        // added without dt; the second component is raised by a further 1.25.
        float value = mem_f32(rdram, point + 4 * k) + mem_f32(rdram, e.address + item::kVelocity + 4 * k);
        if (k == 1) value = value + 1.25f;
        write_f32(rdram, e.address + item::kPosition + 4 * k, value);
    }

    if (timer_ran_out(rdram, e, dt)) {
        // The image is shown before the counter moves on, so the counter names the next frame to
        // show. After frame 7 it returns to 0.
        show_frame(rdram, e, kShapeBurstFirst, counter(rdram, e));
        const auto next = static_cast<std::int16_t>(counter(rdram, e) + 1);
        set_counter(rdram, e, next >= kImageFrames ? 0 : next);
        write_f32(rdram, e.address + item::kConstant, tuning(rdram, kAttachedFrameTime));
    }
}

void update_pulsing(std::uint8_t* rdram, GuestCpuContext* ctx, const Effect& e) {
    const std::uint32_t v = vehicle_record(e.vehicle);
    const std::uint32_t race_record = vehicle_race_record(e.vehicle);
    // The effect lives as long as this byte is nonzero and is removed in the first update that
    // finds it 0.
    if (mem_u8(rdram, race_record + race::kOutOfPlay) == 0) {
        remove(rdram, ctx, e);
        return;
    }
    if (counter(rdram, e) == kGrowing) {
        // The scale is compared before it is enlarged, so it can end up to one step above the
        // target: with a target of 1.0 and a step of 0.3, 0.9 becomes 1.2, and the next update
        // ends the growth.
        if (mem_f32(rdram, e.address + item::kLifetime) > node_scale(rdram, e)) {
            set_node_scale(rdram, e, node_scale(rdram, e) + tuning(rdram, kGrowthStep));
        } else {
            set_counter(rdram, e, 0);
        }
    }
    // The counter is read again because the growth branch may just have set it to 0; the first
    // pulse step then falls in the same update.
    const std::int16_t step = counter(rdram, e);
    if (step >= 0 && step < kPulseSteps) {
        const float pulse = tuning(rdram, kStepLarge);
        set_node_scale(rdram, e,
                       step < kPulseShrinkSteps ? node_scale(rdram, e) - pulse : node_scale(rdram, e) + pulse);
        set_counter(rdram, e, static_cast<std::int16_t>(step + 1 >= kPulseSteps ? 0 : step + 1));
    }
    // The position is rebuilt from the vehicle's axes each time, so the effect turns with the
    // vehicle. The first and third components of kVelocity are the sideways and forward offsets;
    // the height comes from a table by model and the second component is not used.
    const float height = mem_f32(rdram, kModelHeights + 4 * mem_u8(rdram, race_record + race::kModel));
    const float side = mem_f32(rdram, e.address + item::kVelocity);
    const float ahead = mem_f32(rdram, e.address + item::kVelocity + 8);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float value = mem_f32(rdram, v + vehicle::kPosition + 4 * k) +
                            mem_f32(rdram, v + vehicle::kRightAxis + 4 * k) * side +
                            mem_f32(rdram, v + vehicle::kForwardAxis + 4 * k) * ahead +
                            mem_f32(rdram, v + vehicle::kUpAxis + 4 * k) * height;
        write_f32(rdram, e.address + item::kPosition + 4 * k, value);
    }
}

// One draw of the game's generator: bits 16..30 of the next state.
std::uint32_t draw(std::uint8_t* rdram) {
    // The state is shared with other users of g_rand_state, so adding or dropping a draw shifts
    // every number that follows. A state of 1 becomes 1103527590 and returns 16838.
    const std::uint32_t state = mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
    write_u32(rdram, g_rand_state.address, state);
    return (state >> 16) & 0x7FFF;
}

void update_free(std::uint8_t* rdram, GuestCpuContext* ctx, const Effect& e, std::uint32_t type, float dt) {
    const float life = mem_f32(rdram, e.address + item::kLifetime) - dt;
    write_f32(rdram, e.address + item::kLifetime, life);
    // The lifetime is checked before anything else moves, so an expired effect uses no random
    // draws and its node is not touched again.
    if (life <= 0.0f) {
        remove(rdram, ctx, e);
        return;
    }
    const std::uint8_t alpha = mem_u8(rdram, e.node_address + kNodeAlpha);
    // The alpha falls by 9 per update in the last second, whatever dt is. The guard stops the byte
    // from wrapping below zero: from 255 it stops at 3 after 28 steps.
    if (life < 1.0f && alpha >= kFadeStep) write_u8(rdram, e.node_address + kNodeAlpha, alpha - kFadeStep);

    const std::uint32_t position = e.address + item::kPosition;
    if (type == kJittering) {
        // Three separate statements fix which draw goes to which axis; inside one expression the
        // order would be up to the compiler.
        const float r1 = static_cast<float>(draw(rdram));
        const float r2 = static_cast<float>(draw(rdram));
        const float r3 = static_cast<float>(draw(rdram));
        // One float plays two parts: it is the offset taken from the first axis and the range of
        // the third. The second axis moves by 0 up to just under 0.25, so it does not go down
        // here.
        const float base = tuning(rdram, kBase);
        write_f32(rdram, position, mem_f32(rdram, position) + (tuning(rdram, kJitterX) * r1 / 32768.0f - base));
        write_f32(rdram, position + 4, mem_f32(rdram, position + 4) + 0.25f * r2 / 32768.0f);
        write_f32(rdram, position + 8,
                  mem_f32(rdram, position + 8) + (base * r3 / 32768.0f - tuning(rdram, kJitterZOffset)));
        set_node_scale(rdram, e, node_scale(rdram, e) + tuning(rdram, kJitterScaleStep));
    }

    if (timer_ran_out(rdram, e, dt)) {
        // Without the expanded memory flag, and on tracks below 6, the image and counter stand
        // still. The timer is loaded again either way, so it does not run on below zero.
        if (mem_u8(rdram, g_ram_expanded.address) != 0 ||
            mem_s8(rdram, g_current_track.address) >= kFirstAnimatedTrack) {
            show_frame(rdram, e, kShapeVariants, counter(rdram, e));
            std::int16_t next = counter(rdram, e);
            // The flag picks the direction. Forward, 7 wraps to 0; backward, 0 wraps to 7.
            if ((mem_u32(rdram, e.address + item::kKind) & kForwardFrames) != 0) {
                next = static_cast<std::int16_t>(next + 1 >= kImageFrames ? 0 : next + 1);
            } else {
                next = static_cast<std::int16_t>(next - 1 < 0 ? kImageFrames - 1 : next - 1);
            }
            set_counter(rdram, e, next);
        }
        write_f32(rdram, e.address + item::kConstant, tuning(rdram, kFreeFrameTime));
    }

    // This growth applies to jittering effects too, on top of their own step above. The steps are
    // per update and do not scale with dt, unlike the movement below.
    set_node_scale(rdram, e, node_scale(rdram, e) + tuning(rdram, type < kFirstLargeType ? kStepSmall : kStepLarge));
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t at = position + 4 * k;
        write_f32(rdram, at, mem_f32(rdram, at) + mem_f32(rdram, e.address + item::kVelocity + 4 * k) * dt);
    }
}

// Accepts an address only at the start of an item. The first comparison has to come first, because
// the unsigned subtraction would wrap for a lower address.
bool in_storage(std::uint32_t address) {
    return address >= g_effect_particles.address &&
           address - g_effect_particles.address < kEffectParticleSize * kEffectParticleCount &&
           (address - g_effect_particles.address) % kEffectParticleSize == 0;
}

}  // namespace

void vehicle_effects_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    std::uint32_t address = mem_u32(rdram, pool_first_used());
    for (std::uint32_t visited = 0; address != 0 && visited < kEffectParticleCount; ++visited) {
        // Ends the walk instead of skipping the item, since the link to the next one would be read
        // from the same bad address.
        if (!in_storage(address)) break;
        const std::uint32_t next = mem_u32(rdram, address + pool_list::kNext);
        const std::uint32_t flags = mem_u32(rdram, address + item::kKind);
        const std::int16_t vehicle = mem_s16(rdram, address + item::kVehicle);
        // Guest words are big-endian, so the halfword at +2 is the low half of the node word; it
        // is read signed so that -1 stays negative.
        const std::int32_t node = mem_s16(rdram, address + item::kNode + 2);
        // A negative vehicle becomes a huge unsigned number here. The range test below filters it
        // out for the kinds that index by it; a free effect does not use the field.
        const Effect e{address, node, scene_node_address(is_scene_node(node) ? node : 0),
                       static_cast<std::uint32_t>(vehicle)};
        // Bits 17 to 20 hold the type: flags of 0xA0000 shifted by 17 give 5, a pulsing effect.
        // The attached bit is tested first, so an attached item is handled as attached whatever
        // its type.
        const std::uint32_t type = (flags >> kTypeShift) & kTypeMask;
        const bool needs_vehicle = (flags & kAttached) != 0 || type == kPulsing;
        if (!is_scene_node(node) ||
            (needs_vehicle && (vehicle < 0 || vehicle >= static_cast<std::int16_t>(kVehicleCount)))) {
            remove(rdram, ctx, e);
        } else if ((flags & kAttached) != 0) {
            update_attached(rdram, ctx, e, type, dt);
        } else if (type == kPulsing) {
            update_pulsing(rdram, ctx, e);
        } else {
            update_free(rdram, ctx, e, type, dt);
        }
        address = next;
    }
}

namespace {

// One entry is enough, since the three kinds of update are reached through vehicle_effects_update
// alone.
constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleEffectUpdateRows{{
    {routine::vehicle_effects_update, vehicle_effects_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_effect_update_rows() { return kVehicleEffectUpdateRows; }

}  // namespace game
