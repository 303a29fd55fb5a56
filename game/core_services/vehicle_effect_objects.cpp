// The effect objects around a vehicle. None of them runs while a race pause or menu is open
// (the race state is not 0), timers included; the side light runs regardless.
//
// A release ends the routine's work on its object: the object goes back to the pool exactly
// once and nothing is written through its nodes afterwards. (Freeing an object twice would
// put a cycle in the pool's free list and hand one record out twice.) Freed nodes are marked
// -1 in the records that named them, so no later call frees a node index that has been handed
// to someone else meanwhile.
#include "game/core_services/vehicle_effect_objects.h"

#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/heap.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;
namespace rr = ring_record;
namespace fr = flash_record;

// Drives the timed effects shown around a vehicle. The puff animation steps through its shapes
// and, partway, calls the spawner, which fills the vehicle's ring record and puts an object on the
// list whose routine is vehicle_ring_update. Ring and flash state lives in records indexed by
// vehicle, while the puff keeps its node, timer and frame in its own object. The timed routines
// subtract the frame time from a step timer and do their work when it runs out. The side light has
// no timer and rebuilds its state from the vehicle on each call.
constexpr std::uint32_t kRingNodeFlags = 0x42000;
constexpr std::uint32_t kFifthNodeFlags = 0x52000;
// The low byte must stay 0 here and in kWhite, because set_node_colour ORs the alpha into it.
constexpr std::uint32_t kRingColour = 0xF4CD1400u;  // alpha in the low byte
constexpr std::uint32_t kWhite = 0xFFFFFF00u;
constexpr std::uint8_t kRingStartAlpha = 128;
constexpr std::uint8_t kFifthStartAlpha = 95;
// Frames 0 to 29 each pick an entry of kPuffShapes; reaching 30 releases the puff, so the table is
// not read past entry 29.
constexpr std::int16_t kPuffFrames = 30;
// Steps 0 to 15 grow the flash, and the step that finds 16 in the counter ends it. Fading runs
// from kFlashWhiteFrom on, so over the last nine steps.
constexpr std::uint8_t kFlashSteps = 16;
constexpr std::uint8_t kFlashWhiteFrom = 7;
// Directions of the ring slots' horizontal offsets (x, z), each half the radius. Slot 0 takes
// the quadrant the other three leave.
constexpr float kRingSlotSides[4][2] = {{1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};

float F(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }
// Scales a draw by 1/32768, so a draw of 16384 gives 0.5. Each use advances the generator, so
// adding, dropping or reordering uses changes the values that later draws get.
float R(std::uint8_t* rdram) { return static_cast<float>(guest_rand_step(rdram)) / 32768.0f; }

bool race_paused(const std::uint8_t* rdram) { return mem_u32(rdram, g_race_state.address) != 0; }

// Either condition is enough: the expanded-memory byte is set, or the track number is above 5. The
// track is read as signed, so a negative number does not count.
bool memory_rich(const std::uint8_t* rdram) {
    return mem_u8(rdram, g_ram_expanded.address) != 0 || mem_s8(rdram, g_current_track.address) > 5;
}

// Narrower than memory_rich, as it also needs fewer than four players. The fifth node is created
// under this test but freed under memory_rich alone, so a change in the player count cannot stop
// it from being freed.
bool richer_effects(const std::uint8_t* rdram) {
    return mem_s16(rdram, g_player_count.address) < 4 && memory_rich(rdram);
}

// Goes through 16 unsigned bits so that a negative vehicle becomes a large index: -1 turns into
// 65535, and the single check against kVehicleCount in the callers rejects it.
std::uint32_t object_vehicle(const std::uint8_t* rdram, std::uint32_t object) {
    return static_cast<std::uint16_t>(mem_s16(rdram, object + go::kVehicle));
}

// True while the kOutOfPlay byte is non-zero, whatever the names suggest. The ring, puff and flash
// live as long as this holds and release themselves once the byte is 0. The range check comes
// first, so a bad index never reaches the race records.
bool vehicle_in_play(const std::uint8_t* rdram, std::uint32_t v) {
    return v < kVehicleCount && mem_u8(rdram, vehicle_race_record(v) + race::kOutOfPlay) != 0;
}

// Frees the node a record names in the s32 at `field`, and marks the field -1.
void free_named_node(std::uint8_t* rdram, std::uint32_t field) {
    const std::int32_t node = mem_s32(rdram, field);
    if (node >= 0) guest_scene_node_free(rdram, node, false, false);
    write_u32(rdram, field, 0xFFFFFFFFu);
}

// Moves the three floats as raw words, so their bits arrive unchanged.
void copy_vec3(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source) {
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram, destination + 4 * i, mem_u32(rdram, source + 4 * i));
}

// The stride of 16 bytes hits elements 0, 4 and 8 of a 3x3 float matrix. The other six are left
// alone, so callers first make the matrix the identity or zero.
void set_diagonal(std::uint8_t* rdram, std::uint32_t matrix, float value) {
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, matrix + 16 * i, value);
}

void set_node_colour(std::uint8_t* rdram, std::int32_t node, std::uint32_t rgb, std::uint8_t alpha) {
    guest_scene_node_set_colour(rdram, node, rgb | alpha);
}

std::uint32_t ring_slot(std::uint32_t record, std::uint32_t i) { return record + rr::kSlotSize * i; }

void free_ring_nodes(std::uint8_t* rdram, std::uint32_t record) {
    for (std::uint32_t i = 0; i < rr::kSlots; ++i) free_named_node(rdram, ring_slot(record, i) + rr::kNode);
}

// Restarts one slot from scratch, whatever an earlier ring left in it. The node is created on the
// transform inside the record, and step_ring_slot later moves the shape just by writing that
// transform, so the record must stay in place while the node lives.
void start_ring_slot(std::uint8_t* rdram, std::uint32_t slot, std::uint32_t index, std::uint32_t vehicle) {
    // Must come before the new node index is stored, or the old node's index would be lost and the
    // node never freed.
    free_named_node(rdram, slot + rr::kNode);
    guest_mat3_copy(rdram, kIdentityMatrix, slot + rr::kTransform);
    copy_vec3(rdram, slot + rr::kPosition, vehicle + vehicle::kPosition);
    write_f32(rdram, slot + rr::kPosition + 4, mem_f32(rdram, vehicle + vehicle::kPosition + 4) - 3.0f);
    const std::int32_t node = guest_scene_node_create(rdram, mem_u16(rdram, kRingShapes + 2 * index),
                                                      slot + rr::kTransform, kNoNode, kRingNodeFlags);
    write_u32(rdram, slot + rr::kNode, static_cast<std::uint32_t>(node));
    const float scale = F(rdram, kRingStartScale);
    write_f32(rdram, slot + rr::kScale, scale);
    set_diagonal(rdram, slot + rr::kTransform, scale);
    write_f32(rdram, slot + rr::kRadius, 0.0f);
    write_f32(rdram, slot + rr::kYaw, 0.0f);
    write_f32(rdram, slot + rr::kPitch, 0.0f);
    write_u8(rdram, slot + rr::kAlpha, kRingStartAlpha);
    // The scale rate lies at or above its base and the two turn rates at or below theirs, each by
    // a random share of the spread. The slots thus grow and turn at different speeds.
    write_f32(rdram, slot + rr::kScaleRate, F(rdram, kRingScaleRateBase) + F(rdram, kRingScaleRateSpread) * R(rdram));
    write_f32(rdram, slot + rr::kYawRate, F(rdram, kRingRateBase) - F(rdram, kRingRateSpread) * R(rdram));
    write_f32(rdram, slot + rr::kPitchRate, F(rdram, kRingRateBase) - F(rdram, kRingRateSpread) * R(rdram));
    // Gives 25 plus a whole number from 0 to 9 for draws below 32768: a draw of 16384 gives 5 + 25
    // = 30.
    const std::int32_t fade =
        runtime::guest_convert_to_s32(10.0f * R(rdram), runtime::GuestRoundingMode::TowardZero) + 25;
    write_u8(rdram, slot + rr::kFadeStep, static_cast<std::uint8_t>(fade));
    set_node_colour(rdram, node, kRingColour, kRingStartAlpha);
}

// Sets up the extra node at the vehicle's own position, without the 3 units by which the ring
// slots are lowered. Alpha and phase are set even if no node could be created, so
// flicker_fifth_node starts from known values.
void start_fifth_node(std::uint8_t* rdram, std::uint32_t record, std::uint32_t vehicle) {
    guest_mat3_copy(rdram, kIdentityMatrix, record + rr::kFifthTransform);
    copy_vec3(rdram, record + rr::kFifthTransform + kTransformPosition, vehicle + vehicle::kPosition);
    free_named_node(rdram, record + rr::kFifthNode);
    const std::int32_t node = guest_scene_node_create(rdram, mem_u16(rdram, kFifthShape), record + rr::kFifthTransform,
                                                      kNoNode, kFifthNodeFlags);
    write_u32(rdram, record + rr::kFifthNode, static_cast<std::uint32_t>(node));
    write_u8(rdram, record + rr::kFifthAlpha, kFifthStartAlpha);
    write_u8(rdram, record + rr::kFifthPhase, 0);
    if (!is_scene_node(node)) return;
    // The ring's rate spread also serves as this node's starting scale, so tuning one changes the
    // other. flicker_fifth_node raises the scale from here.
    write_f32(rdram, scene_node_address(node) + scene_node::kScale, F(rdram, kRingRateSpread));
    write_f32(rdram, scene_node_address(node) + scene_node::kWeight, F(rdram, kFifthNodeWeight));
    set_node_colour(rdram, node, kWhite, kFifthStartAlpha);
}

// Phase 0 dims by 31, phase 1 brightens by 31, and any other phase resets alpha to 95 and draws
// the next phase. From the start values this gives 64, then 95, then the reset to 95.
void flicker_fifth_node(std::uint8_t* rdram, std::uint32_t record) {
    std::uint8_t alpha = mem_u8(rdram, record + rr::kFifthAlpha);
    std::uint8_t phase = mem_u8(rdram, record + rr::kFifthPhase);
    if (phase == 0) {
        alpha = static_cast<std::uint8_t>(alpha - 31);
    } else if (phase == 1) {
        alpha = static_cast<std::uint8_t>(alpha + 31);
    } else {
        alpha = kFifthStartAlpha;
        // The draw gives 0, -1 or -2, and the increment below makes that 1, 0 or 255 in the byte.
        // So the next step brightens to 126, dims to 64, or stays at 95 and draws again.
        phase = static_cast<std::uint8_t>(
            -runtime::guest_convert_to_s32(3.0f * R(rdram), runtime::GuestRoundingMode::TowardZero));
    }
    phase = static_cast<std::uint8_t>(phase + 1);
    write_u8(rdram, record + rr::kFifthAlpha, alpha);
    write_u8(rdram, record + rr::kFifthPhase, phase);
    if (!richer_effects(rdram)) return;
    const std::int32_t node = mem_s32(rdram, record + rr::kFifthNode);
    if (!is_scene_node(node)) return;
    set_node_colour(rdram, node, kWhite, alpha);
    const std::uint32_t scale = scene_node_address(node) + scene_node::kScale;
    // The test comes before the addition, so the final scale can pass 1 by less than one step.
    if (mem_f32(rdram, scale) < 1.0f) write_f32(rdram, scale, mem_f32(rdram, scale) + F(rdram, kFifthScaleStep));
}

// Advances one ring slot by a step. Position, scale and angles are used first and advanced
// afterwards, so the first step still draws the start values. A slot whose node has been freed is
// skipped.
void step_ring_slot(std::uint8_t* rdram, std::uint32_t slot, std::uint32_t index, std::uint32_t vehicle,
                    float ring_time) {
    const std::int32_t node = mem_s32(rdram, slot + rr::kNode);
    if (node < 0) return;
    const float d = mem_f32(rdram, slot + rr::kRadius);
    const std::uint32_t matrix = slot + rr::kTransform;
    // The matrix is rebuilt from the stored scale and angles on every step; rotating the previous
    // matrix instead would pile the full angles on top of each other.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, matrix + 4 * i, 0.0f);
    set_diagonal(rdram, matrix, mem_f32(rdram, slot + rr::kScale));
    const float half = 0.5f * d;
    const std::uint32_t position = vehicle + vehicle::kPosition;
    // The slot moves half the radius sideways on x and z and the full radius up. With a radius of
    // 10, slot 0 sits at x + 5, y + 7, z - 5 from the vehicle.
    write_f32(rdram, slot + rr::kPosition, mem_f32(rdram, position) + kRingSlotSides[index][0] * half);
    write_f32(rdram, slot + rr::kPosition + 4, (mem_f32(rdram, position + 4) + d) - 3.0f);
    write_f32(rdram, slot + rr::kPosition + 8, mem_f32(rdram, position + 8) + kRingSlotSides[index][1] * half);
    write_f32(rdram, slot + rr::kRadius, d + F(rdram, kRingRadiusStep));
    guest_mat3_rotate_x(rdram, mem_f32(rdram, slot + rr::kPitch), matrix);
    guest_mat3_rotate_y(rdram, mem_f32(rdram, slot + rr::kYaw), matrix);
    write_f32(rdram, slot + rr::kScale, mem_f32(rdram, slot + rr::kScale) + mem_f32(rdram, slot + rr::kScaleRate));
    write_f32(rdram, slot + rr::kScaleRate, mem_f32(rdram, slot + rr::kScaleRate) - F(rdram, kRingScaleRateDecay));
    write_f32(rdram, slot + rr::kYaw, mem_f32(rdram, slot + rr::kYaw) + mem_f32(rdram, slot + rr::kYawRate));
    write_f32(rdram, slot + rr::kPitch, mem_f32(rdram, slot + rr::kPitch) + mem_f32(rdram, slot + rr::kPitchRate));
    // The radius step doubles as the remaining ring time below which fading starts, so changing it
    // alters both the spread and the fade.
    if (ring_time < F(rdram, kRingRadiusStep)) {
        const std::uint8_t alpha = mem_u8(rdram, slot + rr::kAlpha);
        const std::uint8_t fade = mem_u8(rdram, slot + rr::kFadeStep);
        set_node_colour(rdram, node, kRingColour, alpha);
        // The check keeps the byte from wrapping below 0. With a fade step of 30 alpha goes 128,
        // 98, 68, 38, 8 and stays at 8; the shape disappears when its node is freed.
        if (alpha > fade) write_u8(rdram, slot + rr::kAlpha, static_cast<std::uint8_t>(alpha - fade));
    }
}

// The puff's node index is an s16 in the object itself, so free_named_node, which works on an s32
// field, does not fit. The index is cleared before the object goes back to the pool, as the object
// must not be written after that.
void release_puff(std::uint8_t* rdram, std::uint32_t object) {
    const std::int16_t node = mem_s16(rdram, object + go::kNode);
    if (node >= 0) guest_scene_node_free(rdram, node, false, false);
    write_u16(rdram, object + go::kNode, 0xFFFFu);
    guest_object_free(rdram, object, true);
}

}  // namespace

// Starts the ring for vehicle v. There is one record per vehicle, so a new spawn overwrites the
// state of an earlier ring and frees the nodes it still names.
void guest_vehicle_effect_spawn(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t v) {
    if (v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return;
    const auto index = static_cast<std::uint32_t>(v);
    const std::uint32_t object = guest_object_alloc(rdram);
    if (object != 0) {
        write_u32(rdram, object + go::kRoutine, routine::vehicle_ring_update);
        write_f32(rdram, object + go::kTimer, mem_f32(rdram, g_race_clock.address));
        write_u16(rdram, object + go::kVehicle, static_cast<std::uint16_t>(v));
        const std::uint32_t record = g_vehicle_effect_records.address + kVehicleEffectRecordSize * index;
        const std::uint32_t vehicle = vehicle_record(index);
        for (std::uint32_t i = 0; i < rr::kSlots; ++i) start_ring_slot(rdram, ring_slot(record, i), i, vehicle);
        if (richer_effects(rdram)) start_fifth_node(rdram, record, vehicle);
        write_f32(rdram, record + rr::kRingTime, F(rdram, kRingTime));
        write_f32(rdram, record + rr::kStepTime, F(rdram, kRingFirstStep));
        // Pushed last, when the object and its record are filled in.
        guest_object_list_push(rdram, object);
    }
    // The same condition as richer_effects. It stands outside the object check, so this spawn
    // still happens when the pool had no object for the ring.
    if (mem_s16(rdram, g_player_count.address) <= 3 && memory_rich(rdram))
        guest_entity_spawn_init(rdram, ctx, v, 5, false, 0);
}

void vehicle_effect_spawn(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t caller_sp = runtime::guest_address(ctx->r[runtime::kSp]);
    // Taken as signed, so 0xFFFF becomes -1 and guest_vehicle_effect_spawn ignores it.
    guest_vehicle_effect_spawn(rdram, ctx, static_cast<std::int16_t>(mem_u32(rdram, caller_sp) & 0xFFFFu));
}

// Runs the ring in two rhythms: the clocks and the fifth node's position change on every call,
// while the slots and the flicker change when the step time runs out.
void vehicle_ring_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    if (race_paused(rdram)) return;
    const std::uint32_t v = object_vehicle(rdram, object);
    if (v >= kVehicleCount) return;
    const std::uint32_t record = g_vehicle_effect_records.address + kVehicleEffectRecordSize * v;
    const std::uint32_t race = vehicle_race_record(v);
    const float ring_time = mem_f32(rdram, record + rr::kRingTime) - mem_f32(rdram, g_frame_seconds.address);
    write_f32(rdram, record + rr::kRingTime, ring_time);
    // The end of the ring time, or a kRingEnd of 0 or more, frees the four ring nodes but not the
    // object. The fifth node goes on following the vehicle and flickering until the object is
    // released.
    if (ring_time <= 0.0f || mem_s16(rdram, race + race::kRingEnd) >= 0) free_ring_nodes(rdram, record);
    if (!vehicle_in_play(rdram, v)) {
        if (memory_rich(rdram)) free_named_node(rdram, record + rr::kFifthNode);
        free_ring_nodes(rdram, record);
        guest_object_free(rdram, object, true);
        return;
    }
    // This path returns the object but leaves the node indices in the record, where the next
    // start_ring_slot for this vehicle finds and frees them.
    if (arg_u32(rdram, ctx, 1) == 0) {
        guest_object_free(rdram, object, true);
        return;
    }
    const std::uint32_t vehicle = vehicle_record(v);
    copy_vec3(rdram, record + rr::kFifthTransform + kTransformPosition, vehicle + vehicle::kPosition);
    const float step_time = mem_f32(rdram, record + rr::kStepTime) - mem_f32(rdram, g_frame_seconds.address);
    write_f32(rdram, record + rr::kStepTime, step_time);
    if (step_time > 0.0f) return;
    flicker_fifth_node(rdram, record);
    for (std::uint32_t i = 0; i < rr::kSlots; ++i) step_ring_slot(rdram, ring_slot(record, i), i, vehicle, ring_time);
    // The timer is set anew rather than added to, so a long frame gives one step and its excess
    // time is dropped.
    write_f32(rdram, record + rr::kStepTime, F(rdram, kRingStep));
}

// Plays the puff with or without a vehicle. A negative vehicle means none: the puff then keeps its
// place, ignores the timer, advances a frame on every call and starts neither ring nor ground
// mark.
void effect_puff_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    if (race_paused(rdram)) return;
    const std::int16_t v = mem_s16(rdram, object + go::kVehicle);
    const bool with_vehicle = v >= 0;
    if (arg_u32(rdram, ctx, 1) == 0 || (with_vehicle && !vehicle_in_play(rdram, static_cast<std::uint32_t>(v)))) {
        release_puff(rdram, object);
        return;
    }
    const std::int16_t node = mem_s16(rdram, object + go::kNode);
    // Meaningless for a negative vehicle, so it may be used just where with_vehicle holds.
    const std::uint32_t vehicle_position = vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kPosition;
    if (with_vehicle) {
        const std::uint32_t transform = guest_scene_node_transform(rdram, node);
        if (transform != 0) copy_vec3(rdram, transform + kTransformPosition, vehicle_position);
    }
    const float timer = mem_f32(rdram, object + go::kTimer) - mem_f32(rdram, g_frame_seconds.address);
    write_f32(rdram, object + go::kTimer, timer);
    if (with_vehicle && timer > 0.0f) return;

    write_f32(rdram, object + go::kTimer, F(rdram, kPuffStep));
    const std::int16_t frame = mem_s16(rdram, object + go::kFrame);
    // Checked after the timer, so the last shape, frame 29, stays for a full step before the
    // release.
    if (frame == kPuffFrames) {
        release_puff(rdram, object);
        return;
    }
    guest_scene_node_set_kind(rdram, node, mem_u16(rdram, kPuffShapes + 2u * static_cast<std::uint16_t>(frame)));
    const auto next = static_cast<std::int16_t>(frame + 1);
    write_u16(rdram, object + go::kFrame, static_cast<std::uint16_t>(next));
    if (!with_vehicle) return;
    // The frame number rises by one per step, so each of these equality tests fires once per puff.
    // The ring starts at 3, one step before the ground mark at 4.
    if (richer_effects(rdram) && next == 4) {
        runtime::GuestCall(rdram, ctx)
            .u32(vehicle_position)
            .u32(static_cast<std::uint32_t>(v))
            .call(routine::overlay_b_ground_mark_place);
    }
    if (next == 3) guest_vehicle_effect_spawn(rdram, ctx, v);
}

// Grows and fades the flash held in the vehicle's flash record. The position follows the vehicle
// on every call; size and colour change on steps.
void effect_flash_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    if (race_paused(rdram)) return;
    const std::uint32_t v = object_vehicle(rdram, object);
    if (v >= kVehicleCount) return;
    const std::uint32_t record = g_effect_objects.address + kFlashRecordSize * v;
    if (!vehicle_in_play(rdram, v)) {
        free_named_node(rdram, record + fr::kNode);
        guest_object_free(rdram, object, true);
        return;
    }
    if (arg_u32(rdram, ctx, 1) == 0) {
        guest_object_free(rdram, object, true);
        return;
    }
    copy_vec3(rdram, record + fr::kPosition, vehicle_record(v) + vehicle::kPosition);
    const float step_time = mem_f32(rdram, record + fr::kStepTime) - mem_f32(rdram, g_frame_seconds.address);
    write_f32(rdram, record + fr::kStepTime, step_time);
    if (step_time > 0.0f) return;
    const std::uint32_t matrix = record + fr::kTransform;
    // Adds 1.5 to each diagonal element, so 16 steps add 24 to the size before the flash ends.
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, matrix + 16 * i, mem_f32(rdram, matrix + 16 * i) + 1.5f);
    const std::uint8_t steps = mem_u8(rdram, record + fr::kSteps);
    if (steps >= kFlashSteps) {
        free_named_node(rdram, record + fr::kNode);
        guest_object_free(rdram, object, true);
        return;
    }
    if (steps >= kFlashWhiteFrom) {
        const std::uint8_t alpha = mem_u8(rdram, record + fr::kAlpha);
        set_node_colour(rdram, mem_s32(rdram, record + fr::kNode), kWhite, alpha);
        // The current alpha is shown before it is lowered, and the limit of 25 keeps it at 1 or
        // more: 100 goes to 76, 52, 28, 4 and then stays at 4.
        if (alpha >= 25) write_u8(rdram, record + fr::kAlpha, static_cast<std::uint8_t>(alpha - 24));
    }
    write_u8(rdram, record + fr::kSteps, static_cast<std::uint8_t>(steps + 1));
    write_f32(rdram, record + fr::kStepTime, F(rdram, kFlashStep));
}

// Release does not free anything here: it sets flag 1 on the node in all views, then clears the
// routine and the node index in the object.
void vehicle_side_light_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t light = arg_u32(rdram, ctx, 0);
    const std::int16_t node = mem_s16(rdram, light + go::kNode);
    if (arg_u32(rdram, ctx, 1) == 0) {
        if (node >= 0) guest_scene_node_set_flags(rdram, node, 1, kAllViews);
        write_u32(rdram, light + go::kRoutine, 0);
        write_u16(rdram, light + go::kNode, 0xFFFFu);
        return;
    }
    const std::uint32_t v = object_vehicle(rdram, light);
    if (v >= kVehicleCount) return;
    // Must be read before the flag calls below change the node, because the blink at the end works
    // from the state the previous call left.
    const bool was_not_drawn = guest_scene_node_not_drawn(rdram, node);
    const std::uint32_t vehicle = vehicle_record(v);
    // Bit 0 of the object's word picks the side, and with it the side word to test and the sign of
    // the stretch.
    const std::uint32_t side = mem_u32(rdram, light + go::kWord) & 1u;
    if ((mem_u32(rdram, vehicle + vehicle::kSideWords + vehicle::kSideWordStride * side) & 0x10u) == 0) {
        guest_scene_node_set_flags(rdram, node, 1, kAllViews);
    } else {
        guest_scene_node_clear_flags(rdram, node, 0, kAllViews);
        const std::uint32_t transform = guest_scene_node_transform(rdram, node);
        if (transform != 0) {
            guest_mat3_copy(rdram, kIdentityMatrix, transform);
            const std::uint32_t part = mem_u32(rdram, vehicle + vehicle::kPartRecord);
            // The pointer comes from guest memory, so it is read only if all 0x14 bytes lie in
            // RAM; otherwise the length counts as 0 and the stretch takes its minimum.
            const float length = guest_ram_span().holds(part, 0x14) ? mem_f32(rdram, part + 0x10) : 0.0f;
            // The sides use opposite signs, so a given length stretches at most one of them. A
            // length of 0.5 gives 4 on side 1, while side 0 gets -4 and is raised to the minimum
            // of 2.
            const float stretched = (side == 1 ? 8.0f : -8.0f) * length;
            // Offset 0x10 is the middle diagonal element, so only the y scale changes.
            write_f32(rdram, transform + 0x10, stretched > 2.0f ? stretched : 2.0f);
        }
    }
    const std::uint32_t flags = mem_u32(rdram, vehicle + vehicle::kFlags);
    const bool blink = mem_u8(rdram, g_cheat_visual_flag.address) != 0 || (flags & 0x8u) != 0;
    const bool show = (flags & 0x10u) == 0 && mem_s8(rdram, vehicle + vehicle::kCheatShape) == 0;
    // The general show or hide comes first, then the limit to the vehicle's own view, then the
    // blink. A hidden light returns before the last two.
    guest_object_node_show(rdram, light, show);
    if (!show) return;
    guest_object_node_show_in_view(rdram, light, mem_s8(rdram, vehicle + vehicle::kOwnView),
                                   mem_s8(rdram, vehicle + vehicle::kCameraMode) > 1);
    guest_scene_node_blink(rdram, node, was_not_drawn, blink);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVehicleEffectObjectRows[] = {
    {routine::vehicle_effect_spawn, vehicle_effect_spawn, 0},
    {routine::effect_puff_update, effect_puff_update, 0},
    {routine::effect_flash_update, effect_flash_update, 0},
    {routine::vehicle_ring_update, vehicle_ring_update, 0},
    {routine::vehicle_side_light_update, vehicle_side_light_update, 0},
};

}  // namespace

// The spawner stores routine::vehicle_ring_update in the object, and the row with that same
// address ties it to the function here, so the two must stay in step.
runtime::GuestFunctionRows vehicle_effect_object_rows() { return kVehicleEffectObjectRows; }

}  // namespace game
