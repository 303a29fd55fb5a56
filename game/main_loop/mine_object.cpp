// A mine settles on the track surface under it on its first frame (keeping the orientation it
// was made with where there is none), takes a slot of its owner's four and makes the oldest of
// three held mines explode at once so an owner never holds more than four. Its marker blinks
// between the plain texture and the owner's side texture every quarter second; its two rings
// grow step by step and fade out from step 20, and each starts the other at step 25, so one ring
// is always pulsing. A mine set off by a vehicle (its action disarms it) explodes without area
// damage, the direct damage coming from that action; one that grows older than 120 seconds
// damages every vehicle around it. Nothing moves or ages while the race state machine holds the
// race.
//
// The owner byte comes from the part: an owner outside 0..3 holds no slots. The part's data
// block, the moving parts' list and the slots are read only where they lie in guest RAM.
#include "game/main_loop/mine_object.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/main_loop/course_part_records.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// One owner's record is four 4-byte part addresses followed by the held count at 0x10, 20 bytes in
// all. The size, the slot count and the count's offset have to change together.
constexpr std::uint32_t kOwners = 4;
constexpr std::uint32_t kSlotsPerOwner = 4;
constexpr std::uint32_t kOwnerSlotsSize = 20;
constexpr std::uint32_t kHeldCount = 0x10;
// The count is compared with this before the new mine is added, so the fourth mine is the one that
// forces the oldest out.
constexpr std::int32_t kForcedOldest = 3;
// Has to stay above kLifetime, because the forced mine explodes through the ordinary age test.
constexpr float kForcedAge = 121.0f;
constexpr float kLifetime = 120.0f;
constexpr float kBlinkPeriod = 0.25f;
constexpr std::int32_t kPulseEnd = 45;
constexpr std::int32_t kFadeFrom = 20;
constexpr std::int32_t kOtherRingFrom = 25;
// Taken off once per update from step kFadeFrom on, not once per step. From 255 the alpha runs
// 247, 239 and so on to 15 and 7, where it stays, since 7 is below kLeastFadingAlpha. The limit of
// 9 keeps the unsigned byte from wrapping below zero.
constexpr std::uint8_t kFadeStep = 8;
constexpr std::uint8_t kLeastFadingAlpha = 9;
constexpr float kScaleStep = 0.25f;
constexpr float kFirstRingLift = 0.75f;
constexpr float kAreaRadiusSquared = 400.0f;
constexpr std::int32_t kAreaDamage = 1600;
constexpr float kEffectSize = 0.4f;
constexpr std::uint32_t kMarkerFlags = 0x2080;
constexpr std::uint32_t kRingFlags = 0x42000;
constexpr std::uint32_t kPartNodeColoured = 0x2000;
constexpr std::uint32_t kAlphaByte = 3;  // of a node's colour word
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kMarkerKind = 5;  // entries of the overlay's object kinds
constexpr std::uint32_t kRingKind = 6;
constexpr std::uint32_t kPlainTexture = 4;  // entry of the overlay's texture handles
constexpr std::uint32_t kMovingListCount = 0x04;
constexpr std::uint32_t kMovingListUsed = 0x10;
constexpr std::uint32_t kMovingNodePart = 0x04;
constexpr std::uint32_t kMatrixWords = 9;

// Needs an owner that has_slots accepts: a negative one would turn into a huge unsigned offset.
// Owner 2 gives the table's address plus 40.
std::uint32_t owner_slots(std::int32_t owner) {
    return g_mine_owner_slots.address + kOwnerSlotsSize * static_cast<std::uint32_t>(owner);
}

// Owners are read as signed bytes, so a stored 0xFF arrives as -1 and fails here.
bool has_slots(std::int32_t owner) { return owner >= 0 && owner < static_cast<std::int32_t>(kOwners); }

// The texture entry a handle names: the table of its upper bits, the entry of its lower ten.
std::uint32_t texture_entry(const std::uint8_t* rdram, std::uint16_t handle) {
    // Handle 0x0C05 gives table 3, whose address is read 24 bytes into the table list, and entry 5
    // of that table.
    return mem_u32(rdram, g_texture_tables.address + 8u * (handle >> 10)) + image_entry::kBytes * (handle & 0x3FFu);
}

// Call only for an owner that has_slots accepts, as the owner indexes the vehicle sides directly.
// Handles are 16 bits wide, hence two bytes per side.
std::uint16_t side_texture(const std::uint8_t* rdram, std::int32_t owner) {
    const auto side = static_cast<std::uint32_t>(mem_s8(rdram, kVehicleSides + static_cast<std::uint32_t>(owner)));
    return mem_u16(rdram, g_overlay_b_images_a.address + 2 * side);
}

void set_marker_texture(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t marker, std::uint16_t handle) {
    GuestCall(rdram, ctx).s32(marker).u32(texture_entry(rdram, handle)).s32(-1).call(routine::scene_node_set_texture);
}

// Numbers that is_scene_node refuses are skipped, so set_up can pass on the result of create_node
// without testing it.
void set_node_word(std::uint8_t* rdram, std::int32_t node, std::uint32_t offset, std::uint32_t value) {
    if (is_scene_node(node)) write_u32(rdram, scene_node_address(node) + offset, value);
}

// Writes the last byte of the colour word alone, so a ring keeps its side colour while it fades.
void set_node_alpha(std::uint8_t* rdram, std::int32_t node, std::uint8_t alpha) {
    if (is_scene_node(node)) write_u8(rdram, scene_node_address(node) + scene_node::kColour + kAlphaByte, alpha);
}

void hide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_set_flags);
}

void show(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
}

void copy_matrix(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t from, std::uint32_t to) {
    GuestCall(rdram, ctx).u32(from).u32(to).call(routine::mat3_copy);
}

// The marker is made with transform 0 under the part's node; the rings get the address of a
// transform in the mine's data block and parent -1.
std::int32_t create_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t kind,
                         std::uint32_t transform, std::int32_t parent, std::uint32_t flags) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(kind).u32(transform).s32(parent).u32(flags).call(routine::scene_node_create));
}

// The oldest of three held mines is made to explode; the new one takes the first free slot.
void take_owner_slot(std::uint8_t* rdram, std::int32_t owner, std::uint32_t part) {
    if (!has_slots(owner)) return;
    const std::uint32_t slots = owner_slots(owner);
    // Only the age of the oldest mine is changed here. Its slot is released later, by explode in
    // that mine's own update, so until then the owner can hold four.
    if (mem_s32(rdram, slots + kHeldCount) == kForcedOldest) {
        std::uint32_t oldest = 0;
        float oldest_age = 0.0f;
        for (std::uint32_t k = 0; k < kSlotsPerOwner; ++k) {
            const std::uint32_t held = mem_u32(rdram, slots + 4 * k);
            // Empty slots, and addresses with less than a whole part record of RAM after them, are
            // passed over.
            if (held == 0 || runtime::guest_ram_bytes_from(held) < course_part::kSize) continue;
            const float age = mem_f32(rdram, held + course_part::kAge);
            // Strictly greater, so equal ages leave the lower slot chosen, and a mine whose age is
            // still 0 is never picked.
            if (age > oldest_age) {
                oldest = held;
                oldest_age = age;
            }
        }
        if (oldest != 0) write_f32(rdram, oldest + course_part::kAge, kForcedAge);
    }
    // The count rises only together with a filled slot. With all four taken the loop ends, and the
    // part goes unrecorded.
    for (std::uint32_t k = 0; k < kSlotsPerOwner; ++k) {
        if (mem_u32(rdram, slots + 4 * k) != 0) continue;
        write_u32(rdram, slots + 4 * k, part);
        write_u32(rdram, slots + kHeldCount, mem_u32(rdram, slots + kHeldCount) + 1);
        return;
    }
}

// Runs once per mine, from its first update that is not held back. The orientation must be settled
// before the ring transforms are built, since they are copied from it.
void set_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t part, std::uint32_t d) {
    const std::int32_t owner = mem_s8(rdram, part + course_part::kOwner);
    take_owner_slot(rdram, owner, part);
    {
        // On the track: the surface's orientation under the centre, when there is one.
        runtime::GuestStackFrame frame(ctx, 48);
        const std::uint32_t point = frame.address();
        const std::uint32_t matrix = point + 12;
        if (GuestCall(rdram, ctx)
                .u32(part + course_part::kCentre)
                .u32(point)
                .u32(matrix)
                .call(routine::track_grid_query) != 0) {
            copy_matrix(rdram, ctx, matrix, part + course_part::kOrientation);
        }
    }
    const std::int32_t part_node = mem_s16(rdram, part + course_part::kNodeHalf);
    const std::int32_t marker = create_node(
        rdram, ctx, mem_u32(rdram, g_overlay_b_object_defs_a.address + 4 * kMarkerKind), 0, part_node, kMarkerFlags);
    write_u32(rdram, d + mine::kMarker, static_cast<std::uint32_t>(marker));
    set_node_word(rdram, marker, scene_node::kColour, kWhite);
    // The flag is added to those the node already has, so its other flags survive.
    if (is_scene_node(part_node)) {
        const std::uint32_t flags = scene_node_address(part_node) + scene_node::kFlags;
        write_u32(rdram, flags, mem_u32(rdram, flags) | kPartNodeColoured);
    }
    set_node_word(rdram, part_node, scene_node::kColour, kWhite);
    set_marker_texture(rdram, ctx, marker, mem_u16(rdram, g_overlay_b_images_a.address + 2 * kPlainTexture));
    // Phase 0 stands for the plain texture just set, so the first change in blink goes to the
    // owner's texture.
    runtime::write_u16(rdram, d + mine::kBlinkPhase, 0);
    write_f32(rdram, d + mine::kBlinkTimer, 0.0f);

    // White remains for an owner without slots, whose number must not index the vehicle sides.
    std::uint32_t colour = kWhite;
    if (has_slots(owner)) {
        const auto side = static_cast<std::uint32_t>(mem_s8(rdram, kVehicleSides + static_cast<std::uint32_t>(owner)));
        const std::uint32_t rgb = kSideRgb + 3 * side;
        // Red goes in the top byte and full alpha in the lowest: the bytes 0xFF, 0x80, 0x00 give
        // 0xFF8000FF.
        colour = std::uint32_t{mem_u8(rdram, rgb)} << 24 | std::uint32_t{mem_u8(rdram, rgb + 1)} << 16 |
                 std::uint32_t{mem_u8(rdram, rgb + 2)} << 8 | 0xFFu;
    }
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t transform = d + mine::kRingTransforms + mine::kRingTransformSize * k;
        // The copy comes first because the up direction is read back from it: its second row, 12
        // bytes in. With a centre height of 10 and an up height of 1, the first ring sits at 10.75
        // and the second at 11.
        copy_matrix(rdram, ctx, part + course_part::kOrientation, transform);
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            const float centre = mem_f32(rdram, part + course_part::kCentre + 4 * axis);
            const float up = mem_f32(rdram, transform + 12 + 4 * axis);
            write_f32(rdram, transform + mine::kRingPosition + 4 * axis,
                      k == 0 ? centre + kFirstRingLift * up : centre + up);
        }
    }
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t transform = d + mine::kRingTransforms + mine::kRingTransformSize * k;
        const std::int32_t ring = create_node(
            rdram, ctx, mem_u32(rdram, g_overlay_b_object_defs_a.address + 4 * kRingKind), transform, -1, kRingFlags);
        write_u32(rdram, d + mine::kRings + 4 * k, static_cast<std::uint32_t>(ring));
        set_node_word(rdram, ring, scene_node::kColour, colour);
    }
    write_u8(rdram, d + mine::kRingAlphas, 255);
    write_u8(rdram, d + mine::kRingAlphas + 1, 255);
    // Ring 0 starts at step 0. Ring 1 gets 0xFF, which pulse reads as the signed value -1, and
    // waits hidden until ring 0 starts it.
    write_u8(rdram, d + mine::kRingSteps, 0);
    write_u8(rdram, d + mine::kRingSteps + 1, 0xFF);
    write_f32(rdram, d + mine::kRingScales, 1.0f);
    write_f32(rdram, d + mine::kRingScales + 4, 1.0f);
    write_f32(rdram, d + mine::kRingTimers, 0.0f);
    write_f32(rdram, d + mine::kRingTimers + 4, 0.0f);
    hide(rdram, ctx, mem_s32(rdram, d + mine::kRings + 4));
    // kSetUp keeps later updates from building the nodes again. kArmed has to be set here too,
    // because the same update goes on to test it and explodes a mine without it.
    write_u8(rdram, part + course_part::kFlags,
             mem_u8(rdram, part + course_part::kFlags) | course_part::kSetUp | course_part::kArmed);
}

void blink(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t part, std::uint32_t d, float seconds) {
    const float timer = mem_f32(rdram, d + mine::kBlinkTimer) + seconds;
    write_f32(rdram, d + mine::kBlinkTimer, timer);
    if (timer < kBlinkPeriod) return;
    const bool owner_phase = mem_s16(rdram, d + mine::kBlinkPhase) == 0;
    runtime::write_u16(rdram, d + mine::kBlinkPhase, owner_phase ? 1 : 0);
    const std::int32_t owner = mem_s8(rdram, part + course_part::kOwner);
    // An owner without slots gets the plain texture in both phases; the test also guards the
    // lookup in side_texture.
    const std::uint16_t handle = owner_phase && has_slots(owner)
                                     ? side_texture(rdram, owner)
                                     : mem_u16(rdram, g_overlay_b_images_a.address + 2 * kPlainTexture);
    // Reads the low half of the big-endian marker word, which holds the node number as a signed
    // 16-bit value.
    set_marker_texture(rdram, ctx, mem_s16(rdram, d + mine::kMarker + 2), handle);
    write_f32(rdram, d + mine::kBlinkTimer, 0.0f);
}

// Each ring has its own step, timer, scale and alpha. Ring 0 starts ring 1 at step 25 and rests at
// 45, when ring 1 is near 20; ring 1 then reaches 25 and starts ring 0 again.
void pulse(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t part, std::uint32_t d, float seconds) {
    for (std::uint32_t k = 0; k < 2; ++k) {
        std::int32_t step = mem_s8(rdram, d + mine::kRingSteps + k);
        if (step < 0) continue;
        const std::int32_t node = mem_s32(rdram, d + mine::kRings + 4 * k);
        const std::uint32_t matrix = d + mine::kRingTransforms + mine::kRingTransformSize * k;
        const std::uint32_t timer = d + mine::kRingTimers + 4 * k;
        const std::uint32_t scale = d + mine::kRingScales + 4 * k;
        const std::uint32_t alpha = d + mine::kRingAlphas + k;
        // Puts back the starting scale, alpha and unscaled orientation before the ring rests,
        // because starting it again only sets its step and shows its node.
        if (step >= kPulseEnd) {
            write_f32(rdram, scale, 1.0f);
            write_u8(rdram, alpha, 255);
            set_node_alpha(rdram, node, 255);
            copy_matrix(rdram, ctx, part + course_part::kOrientation, matrix);
            write_u8(rdram, d + mine::kRingSteps + k, 0xFF);
            hide(rdram, ctx, node);
            continue;
        }
        if (mem_f32(rdram, timer) >= mem_f32(rdram, kMineRingPeriod)) {
            // The matrix is rebuilt from the part's orientation at each step, so scales do not
            // multiply up. The first step uses 1.0, the second 1.25 and the 45th 12.0. Only the
            // nine matrix words are scaled; the position after them stays put.
            copy_matrix(rdram, ctx, part + course_part::kOrientation, matrix);
            const float factor = mem_f32(rdram, scale);
            for (std::uint32_t e = 0; e < kMatrixWords; ++e) {
                write_f32(rdram, matrix + 4 * e, mem_f32(rdram, matrix + 4 * e) * factor);
            }
            write_f32(rdram, timer, 0.0f);
            write_f32(rdram, scale, factor + kScaleStep);
            ++step;
        }
        // Added after the reset, so the current frame's time already counts towards the next step.
        write_f32(rdram, timer, mem_f32(rdram, timer) + seconds);
        if (step >= kFadeFrom) {
            std::uint8_t a = mem_u8(rdram, alpha);
            if (a >= kLeastFadingAlpha) a = static_cast<std::uint8_t>(a - kFadeStep);
            write_u8(rdram, alpha, a);
            set_node_alpha(rdram, node, a);
        }
        write_u8(rdram, d + mine::kRingSteps + k, static_cast<std::uint8_t>(step));
        const std::uint32_t other = 1 - k;
        // The sign test keeps a running ring from being thrown back to step 0 on each update after
        // step 25. When ring 0 starts ring 1, the loop still reaches ring 1 in this same update;
        // the other way round, ring 0 first moves in the next one.
        if (step >= kOtherRingFrom && mem_s8(rdram, d + mine::kRingSteps + other) < 0) {
            write_u8(rdram, d + mine::kRingSteps + other, 0);
            show(rdram, ctx, mem_s32(rdram, d + mine::kRings + 4 * other));
        }
    }
}

// Storing -1 after the free makes a second call on the same word do nothing.
void free_node_word(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t word) {
    const std::int32_t node = mem_s32(rdram, word);
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(node).u32(0).u32(0).call(routine::scene_node_free_recursive);
    write_u32(rdram, word, 0xFFFFFFFFu);
}

// Removes every reference to the part before the part itself goes. The part and its data block are
// still read along the way, so the pool removal and the object's release have to stay last.
void explode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object, std::uint32_t part,
             std::uint32_t d, bool timed_out) {
    // Off the moving parts' list, every node of it that names this part.
    const std::uint32_t list = g_pending_triggers.address;
    std::uint32_t node = mem_u32(rdram, list + kMovingListUsed);
    // The list's own count bounds the walk, so links that form a loop cannot keep it running.
    for (std::int32_t left = mem_s32(rdram, list + kMovingListCount); node != 0 && left > 0; --left) {
        if (runtime::guest_ram_bytes_from(node) < 8) break;
        // Taken before the removal, which may relink the node.
        const std::uint32_t next = mem_u32(rdram, node);
        if (mem_u32(rdram, node + kMovingNodePart) == part) {
            GuestCall(rdram, ctx).u32(list).u32(node).call(routine::pool_list_remove);
        }
        node = next;
    }
    const std::int32_t owner = mem_s8(rdram, part + course_part::kOwner);
    if (has_slots(owner)) {
        const std::uint32_t slots = owner_slots(owner);
        for (std::uint32_t k = 0; k < kSlotsPerOwner; ++k) {
            // A part that never got a slot matches nothing here, and the count is left alone.
            if (mem_u32(rdram, slots + 4 * k) != part) continue;
            write_u32(rdram, slots + 4 * k, 0);
            write_u32(rdram, slots + kHeldCount, mem_u32(rdram, slots + kHeldCount) - 1);
            break;
        }
    }
    const std::uint32_t centre = part + course_part::kCentre;
    // A mine forced out by take_owner_slot also arrives here as timed out, since its age of 121
    // passes the limit, and so deals area damage.
    if (timed_out) {
        GuestCall(rdram, ctx)
            .u32(centre)
            .u32(centre)
            .s32(owner)
            .f32(kAreaRadiusSquared)
            .s32(kAreaDamage)
            .call(routine::overlay_b_area_damage);
    }
    GuestCall(rdram, ctx).u32(centre).u32(0).f32(kEffectSize).u32(1).call(routine::effect_object_spawn);
    free_node_word(rdram, ctx, d + mine::kRings);
    free_node_word(rdram, ctx, d + mine::kRings + 4);
    // Freed ahead of the part's node, its parent, whose recursive free below would otherwise take
    // the marker while its word still named it.
    free_node_word(rdram, ctx, d + mine::kMarker);
    runtime::write_u16(rdram, d + mine::kLive, 0);
    GuestCall(rdram, ctx)
        .s32(mem_s16(rdram, part + course_part::kNodeHalf))
        .u32(0)
        .u32(0)
        .call(routine::scene_node_free_recursive);
    write_u8(rdram, part + course_part::kFlags, 0);
    GuestCall(rdram, ctx).u32(kCoursePartPool).u32(part).call(routine::pool_list_remove);
    GuestCall(rdram, ctx).u32(object).u32(1).call(routine::object_free);
}

}  // namespace

// Checks the addresses, sets the mine up if needed, advances blink, rings and age, then decides
// whether it explodes. The explosion comes last because it gives up the part and the object.
void mine_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t object = runtime::arg_u32(rdram, ctx, 0);
    // Only the low 16 bits of the run flag count. Ending the object this way frees the object
    // alone and does not go through explode.
    if (static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)) == 0) {
        GuestCall(rdram, ctx).u32(object).u32(1).call(routine::object_free);
        return;
    }
    // Comes before set_up, so a mine laid while the race is held is not set up until the state
    // returns to 0.
    if (mem_u32(rdram, g_race_state.address) != 0) return;
    const std::uint32_t part = mem_u32(rdram, object + game_object::kWord);
    // The whole record has to fit in guest RAM, not just its first byte; the data block is tested
    // the same way before use.
    if (runtime::guest_ram_bytes_from(part) < course_part::kSize) return;
    const std::uint32_t d = mem_u32(rdram, part + course_part::kData);
    if (runtime::guest_ram_bytes_from(d) < mine::kBytes) return;
    if ((mem_u8(rdram, part + course_part::kFlags) & course_part::kSetUp) == 0) set_up(rdram, ctx, part, d);
    const float seconds = mem_f32(rdram, g_frame_seconds.address);
    blink(rdram, ctx, part, d, seconds);
    pulse(rdram, ctx, part, d, seconds);
    const float age = mem_f32(rdram, part + course_part::kAge) + seconds;
    write_f32(rdram, part + course_part::kAge, age);
    // Read after set_up, which may have changed the flags in this very update.
    const std::uint8_t flags = mem_u8(rdram, part + course_part::kFlags);
    // An age of exactly 120 does not count yet; the first update beyond it does.
    const bool timed_out = age > kLifetime;
    if ((flags & course_part::kArmed) == 0 || (flags & course_part::kTriggered) != 0 || timed_out) {
        explode(rdram, ctx, object, part, d, timed_out);
    }
}

namespace {

// Size 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kMineObjectRows[] = {
    {routine::mine_object_update, mine_object_update, 0},
};

}  // namespace

// The row array has static storage, so the result can be kept in the main section's list for the
// whole run.
runtime::GuestFunctionRows mine_object_rows() { return kMineObjectRows; }

}  // namespace game
