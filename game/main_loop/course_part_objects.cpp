// The objects that animate course parts keep everything still while the race state machine
// holds the race, and a release call (run flag 0) only frees the object. A pickup taken by a
// vehicle hides on its next frame and comes back on the frame after the last player holding its
// item has used it up; pickups that give no item stay away. A collectable shows only in the
// views of players who still need its progress bit, and leaves on its first frame when none do.
// A thrown part falls under the game's gravity until its timer ends it, freeing its node when the
// type row says so. The step spinner's count runs down to its end; a count of 0 ends it at once.
//
// Data blocks and nodes come from the course's data: a block outside guest RAM leaves the part
// alone, and a node index outside the scene-node table counts as shown.
#include "game/main_loop/course_part_objects.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_records.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Three f32 values, one per axis: both the smallest size accepted for a block of turn rates and
// the guest stack space taken for their scaled copy.
constexpr std::uint32_t kTurnBytes = 12;
constexpr std::int16_t kPaletteFrames = 10;
// Counted from the start of the matched key, so a match at address A has its digit read from A +
// 4.
constexpr std::uint32_t kFrameDigitOffset = 4;
// Alternate collectables have a counter of their own, and this puts their bits 8 above it: counter
// 2 gives bit 10, while an ordinary collectable at counter 2 gets bit 2.
constexpr std::uint32_t kAltBitOffset = 8;
constexpr float kCollectableSpinY = 3.0f;
constexpr std::uint32_t kSecondModelFlags = 0x40000;
constexpr std::int32_t kAllSlots = -1;

// The collectable's data block.
namespace token {
constexpr std::uint32_t kSecondNode = 0x00;  // s32, read as s16 at +0x02
// Guest words are big-endian, so the low half of the s32 lies two bytes in: node 0x00000123 is
// read back here as 0x0123.
constexpr std::uint32_t kSecondNodeHalf = 0x02;
constexpr std::uint32_t kTransform = 0x04;  // Mat3, then the position at +0x28
// The matrix is nine f32, 0x24 bytes from 0x04, so the position follows it without a gap.
constexpr std::uint32_t kPosition = 0x28;
constexpr std::uint32_t kTurnRates = 0x3C;  // three f32
constexpr std::uint32_t kPlayers = 0x48;    // u16 mask
constexpr std::uint32_t kBit = 0x4A;        // u16
constexpr std::uint32_t kBytes = 0x4C;
}  // namespace token

// The thrown part's data block: turn rates, then its velocity.
constexpr std::uint32_t kThrownVelocity = 0x0C;
// Three turn rates fill 0x00 to 0x0B and three velocity components 0x0C to 0x17.
constexpr std::uint32_t kThrownBytes = 0x18;

// Guest addresses, not host pointers. The part stays 0 until running() has passed both the run
// flag and the race state.
struct Frame {
    std::uint32_t object;
    std::uint32_t part;
};

// The common start of every routine: false when the routine has nothing more to do.
bool running(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Frame& f) {
    // The object is filled in first because the release path needs it. Callers must return at once
    // on false: the object may have been freed, or the part may be unset or not lie wholly in
    // guest RAM.
    f.object = runtime::arg_u32(rdram, ctx, 0);
    // Only the low 16 bits of the second argument count as the run flag, so 0x10000 also means
    // release.
    if (static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1)) == 0) {
        GuestCall(rdram, ctx).u32(f.object).u32(1).call(routine::object_free);
        return false;
    }
    if (mem_u32(rdram, g_race_state.address) != 0) return false;
    f.part = mem_u32(rdram, f.object + game_object::kWord);
    return runtime::guest_ram_bytes_from(f.part) >= course_part::kSize;
}

// Gives 0 when fewer than the wanted bytes of guest RAM remain from the block's address, so
// callers test for 0 before reading or writing any field.
std::uint32_t data_block(const std::uint8_t* rdram, std::uint32_t part, std::uint32_t bytes) {
    const std::uint32_t data = mem_u32(rdram, part + course_part::kData);
    return runtime::guest_ram_bytes_from(data) >= bytes ? data : 0;
}

// The object must not be used after this, so the routines here call it as their last step.
void end_object(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t object) {
    GuestCall(rdram, ctx).u32(object).u32(1).call(routine::object_free);
}

void free_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(0).u32(0).call(routine::scene_node_free_recursive);
}

// Node indices are read out of the part before this call, because the part belongs to the pool
// afterwards.
void return_part(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t part) {
    GuestCall(rdram, ctx).u32(kCoursePartPool).u32(part).call(routine::pool_list_remove);
}

void set_node_flags(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t node, std::uint32_t mode,
                    std::uint32_t views) {
    GuestCall(rdram, ctx).s32(node).u32(mode).u32(views).call(routine::scene_node_set_flags);
}

// mat3_rotate_euler of `matrix` by the three turns at `rates`, each times `scale`.
void turn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rates, float scale, std::uint32_t matrix) {
    // The scaled angles have to lie in guest memory, since the rotation routine takes an address.
    // The frame gives the space back when this function returns.
    runtime::GuestStackFrame frame(ctx, kTurnBytes);
    const std::uint32_t angles = frame.address();
    // With the frame time as scale the rates are per second: a rate of 3.0 over a frame of 0.02 s
    // gives 0.06. With a scale of 1 they are the turn for one call. The rates themselves are left
    // unchanged.
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, angles + 4 * k, scale * mem_f32(rdram, rates + 4 * k));
    GuestCall(rdram, ctx).u32(angles).u32(matrix).call(routine::mat3_rotate_euler);
}

float frame_seconds(const std::uint8_t* rdram) { return mem_f32(rdram, g_frame_seconds.address); }

// Capped at the number of vehicle records so that loops over players cannot index past the table.
// A count of zero or less makes those loops run no times.
std::int32_t players(const std::uint8_t* rdram) {
    const std::int32_t count = mem_s16(rdram, g_player_count.address);
    return count < static_cast<std::int32_t>(kVehicleCount) ? count : static_cast<std::int32_t>(kVehicleCount);
}

bool node_hidden(const std::uint8_t* rdram, std::int32_t node) {
    return is_scene_node(node) &&
           (mem_u32(rdram, scene_node_address(node) + scene_node::kFlags) & scene_node::kNotDrawn) != 0;
}

// The result is the guest address of the match, or 0 when the key does not occur in the text.
std::uint32_t find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t text, std::uint32_t key) {
    return GuestCall(rdram, ctx).u32(text).u32(key).call(routine::string_find);
}

}  // namespace

// The armed bit and the node's own hidden flag together act as the state: armed means spinning,
// unarmed and shown means just taken, unarmed and hidden means waiting to come back.
void func_8010D680(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::uint32_t p = f.part;
    if ((mem_u8(rdram, p + course_part::kFlags) & course_part::kArmed) != 0) {
        const std::uint32_t rates = data_block(rdram, p, kTurnBytes);
        if (rates != 0) turn(rdram, ctx, rates, frame_seconds(rdram), p + course_part::kOrientation);
        return;
    }
    const std::int32_t node = mem_s16(rdram, p + course_part::kNodeHalf);
    if (!node_hidden(rdram, node)) {
        // Hiding takes a whole frame of its own; the item check below starts on a later call, once
        // the node reads as hidden.
        set_node_flags(rdram, ctx, node, 0, kAllViews);
        return;
    }
    // A negative item marks a pickup type that gives none, and such a part stays unarmed and
    // hidden.
    const std::int32_t item = pickup_item(mem_s16(rdram, p + course_part::kTypeId));
    if (item < 0) return;
    for (std::int32_t v = 0; v < players(rdram); ++v) {
        // One vehicle still holding the item is enough to keep the pickup away, whether or not it
        // was the one that took this pickup.
        if (mem_s8(rdram, vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kItem) == item) return;
    }
    GuestCall(rdram, ctx).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
    // Arming again goes with showing the node. If the bit stayed clear, the next call would find
    // the node shown and hide it again.
    write_u8(rdram, p + course_part::kFlags, mem_u8(rdram, p + course_part::kFlags) | course_part::kArmed);
}

void part_palette_anim_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::uint32_t p = f.part;
    // The set-up bit keeps the name lookups and the palette search to one run per part. The
    // routine switch at the end happens either way.
    if ((mem_u8(rdram, p + course_part::kFlags) & course_part::kSetUp) == 0) {
        write_u16(rdram, p + course_part::kSteps, kPaletteFrames);
        // For these parts the data word is the address of a text, not of a block of rates, so it
        // is searched rather than passed through data_block().
        const std::uint32_t name = mem_u32(rdram, p + course_part::kData);
        std::uint32_t form = 0;
        // The second key is tried first, so a name containing both keys gets form 2. A name with
        // neither keeps form 0.
        if (find(rdram, ctx, name, kPartPaletteKeySecond) != 0) {
            form = 2;
        } else if (find(rdram, ctx, name, kPartPaletteKeyFirst) != 0) {
            form = 1;
        }
        std::uint32_t palette = 0;
        {
            // The search is handed 8 bytes of guest stack that are not read afterwards. The inner
            // scope releases them as soon as the result is in hand.
            runtime::GuestStackFrame frame(ctx, 8);
            palette = GuestCall(rdram, ctx)
                          .u32(mem_u32(rdram, kPartPaletteNames + 4 * form))
                          .u32(frame.address())
                          .s32(0)
                          .s32(kAllSlots)
                          .call(routine::palette_asset_find);
        }
        const std::int32_t node = mem_s16(rdram, p + course_part::kNodeHalf);
        if (is_scene_node(node)) write_u32(rdram, scene_node_address(node) + scene_node::kOverride, palette);
        const std::uint32_t marker = find(rdram, ctx, name, kPartFrameKey);
        std::int16_t first = 0;
        // One character is read as the starting frame: '3' gives 3. A name without the key starts
        // at frame 0.
        if (marker != 0) first = static_cast<std::int16_t>(mem_s8(rdram, marker + kFrameDigitOffset) - '0');
        write_u16(rdram, f.object + game_object::kFrame, static_cast<std::uint16_t>(first));
        write_u8(rdram, p + course_part::kFlags, mem_u8(rdram, p + course_part::kFlags) | course_part::kSetUp);
    }
    // The object's routine is replaced, so this function serves as a first step that hands over to
    // the frame cycle, with the timer starting from zero.
    write_u32(rdram, f.object + game_object::kRoutine, routine::part_frame_cycle_update);
    write_f32(rdram, f.object + game_object::kTimer, 0.0f);
}

namespace {

// The collectable and its second model freed, the part back in the pool, the object ended.
void remove_collectable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Frame& f, std::uint32_t d) {
    // Both node indices are fetched while the block and the part are still held, and the object
    // goes last because it is what led to them.
    free_node(rdram, ctx, mem_s16(rdram, d + token::kSecondNodeHalf));
    free_node(rdram, ctx, mem_s16(rdram, f.part + course_part::kNodeHalf));
    return_part(rdram, ctx, f.part);
    end_object(rdram, ctx, f.object);
}

// False when no player needs the collectable.
bool set_up_collectable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Frame& f, std::uint32_t d) {
    // The steps run in a fixed order: take a bit number, dress the part's own node, create the
    // second node, then hide both from players who have the bit. The second node must exist before
    // the last step.
    const std::uint32_t p = f.part;
    const bool alternate = (mem_u8(rdram, p + course_part::kFlags) & course_part::kAlternate) != 0;
    const GuestGlobal& counter = alternate ? g_token_alt_bits_next : g_token_bits_next;
    const std::uint32_t next = mem_u32(rdram, counter.address);
    write_u16(rdram, d + token::kBit, static_cast<std::uint16_t>(alternate ? next + kAltBitOffset : next));
    // The counter moves on even if no player turns out to need this collectable. Bit numbers
    // therefore follow the order of set-up and do not depend on the players' progress.
    write_u32(rdram, counter.address, next + 1);
    const std::int32_t node = mem_s16(rdram, p + course_part::kNodeHalf);
    const std::uint32_t base =
        GuestCall(rdram, ctx).u32(kCollectableModelName).s32(0).s32(kAllSlots).call(routine::object_def_find);
    guest_scene_node_set_kind(rdram, node, static_cast<std::uint16_t>(base));
    write_f32(rdram, d + token::kTurnRates, 0.0f);
    write_f32(rdram, d + token::kTurnRates + 4, kCollectableSpinY);
    write_f32(rdram, d + token::kTurnRates + 8, 0.0f);
    // The position is written after the identity matrix, completing the transform before the
    // second node is created from it.
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(d + token::kTransform).call(routine::mat3_copy);
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram, d + token::kPosition + 4 * k, mem_f32(rdram, p + course_part::kPosition + 4 * k));
    }
    const std::uint32_t second_kind = GuestCall(rdram, ctx)
                                          .u32(alternate ? kAltCollectableSecondName : kCollectableSecondName)
                                          .s32(0)
                                          .s32(kAllSlots)
                                          .call(routine::object_def_find);
    // Only the low 16 bits of the definition lookup are passed on as the node's kind.
    const std::uint32_t second = GuestCall(rdram, ctx)
                                     .u32(second_kind & 0xFFFFu)
                                     .u32(d + token::kTransform)
                                     .s32(-1)
                                     .u32(kSecondModelFlags)
                                     .call(routine::scene_node_create);
    write_u32(rdram, d + token::kSecondNode, second);
    if (is_scene_node(node)) {
        write_u32(rdram, scene_node_address(node) + scene_node::kColour,
                  mem_u32(rdram, alternate ? kAltCollectableColour : kCollectableColour));
    }
    const std::uint32_t bit = mem_u16(rdram, d + token::kBit);
    std::uint16_t needed = 0;
    // Bounded by the player limit as well as by the vehicle count, because bit i of the mask
    // stands for player i.
    for (std::int32_t i = 0; i < players(rdram) && i < static_cast<std::int32_t>(kMaxPlayers); ++i) {
        if (GuestCall(rdram, ctx).s32(i).u32(bit).call(routine::progress_bit_test) == 0) {
            // The shift binds tighter than the OR. If players 0 and 2 lack the bit, the mask
            // becomes 1 | 4 = 5.
            needed = static_cast<std::uint16_t>(needed | 1u << i);
            continue;
        }
        const std::int32_t view = mem_s8(rdram, vehicle_record(static_cast<std::uint32_t>(i)) + vehicle::kOwnView);
        // Masking with 31 keeps the shift defined for any stored view, negative ones included.
        // View 2 gives mask 4, so the other views are not named in the call.
        const std::uint32_t mask = 1u << (static_cast<std::uint32_t>(view) & 31u);
        set_node_flags(rdram, ctx, node, 1, mask);
        set_node_flags(rdram, ctx, mem_s16(rdram, d + token::kSecondNodeHalf), 1, mask);
    }
    write_u16(rdram, d + token::kPlayers, needed);
    return needed != 0;
}

}  // namespace

void token_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::uint32_t d = data_block(rdram, f.part, token::kBytes);
    if (d == 0) return;
    const std::uint8_t flags = mem_u8(rdram, f.part + course_part::kFlags);
    // Tested before set-up, so a finished collectable is removed without spinning again.
    if ((flags & course_part::kFinished) != 0) {
        remove_collectable(rdram, ctx, f, d);
        return;
    }
    if ((flags & course_part::kSetUp) == 0) {
        write_u16(rdram, d + token::kPlayers, 0);
        // On false the part has no takers and goes back to the pool, so the function returns
        // without marking it as set up.
        if (!set_up_collectable(rdram, ctx, f, d)) {
            remove_collectable(rdram, ctx, f, d);
            return;
        }
        write_u8(rdram, f.part + course_part::kFlags,
                 mem_u8(rdram, f.part + course_part::kFlags) | course_part::kSetUp);
    }
    // Also reached on the set-up frame, so the spin begins at once. It turns the matrix in the
    // data block, not the part's own orientation.
    turn(rdram, ctx, d + token::kTurnRates, frame_seconds(rdram), d + token::kTransform);
}

void thrown_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::uint32_t p = f.part;
    // The first 12 bytes of this block are turn rates, which is why its address is passed
    // unchanged to turn() below.
    const std::uint32_t d = data_block(rdram, p, kThrownBytes);
    if (d == 0) return;
    const float factor = mem_f32(rdram, kThrownGravityFactor);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float pull = mem_f32(rdram, kThrownGravity + 4 * k) * factor;
        const std::uint32_t velocity = d + kThrownVelocity + 4 * k;
        // Velocity and position advance by a fixed amount per call, whereas the turn and the timer
        // below use the frame time.
        write_f32(rdram, velocity, mem_f32(rdram, velocity) + pull);
        const std::uint32_t position = p + course_part::kPosition + 4 * k;
        // The velocity read here already includes this frame's pull, and the pull is added once
        // more. With velocity 10 and pull -2, the velocity becomes 8 and the position moves by 6.
        write_f32(rdram, position, mem_f32(rdram, position) + (mem_f32(rdram, velocity) + pull));
    }
    turn(rdram, ctx, d, frame_seconds(rdram), p + course_part::kOrientation);
    const float timer = mem_f32(rdram, f.object + game_object::kTimer) - frame_seconds(rdram);
    write_f32(rdram, f.object + game_object::kTimer, timer);
    // A timer that lands exactly on 0 ends the part. With 0.05 s left and frames of 0.03 s, it
    // goes to 0.02 and ends on the second call.
    if (timer > 0.0f) return;
    const std::uint32_t row = course_part_type_row(mem_s16(rdram, p + course_part::kTypeRow));
    // Without this flag the node is left in the scene even though the part and the object go.
    if ((mem_u16(rdram, row + course_part_type::kFlags) & course_part_type::kEndFreesNode) != 0) {
        free_node(rdram, ctx, mem_s16(rdram, p + course_part::kNodeHalf));
    }
    return_part(rdram, ctx, p);
    end_object(rdram, ctx, f.object);
}

// It has no end condition of its own: the part turns each running frame until a release call frees
// the object.
void part_spin_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::uint32_t rates = data_block(rdram, f.part, kTurnBytes);
    if (rates != 0) turn(rdram, ctx, rates, frame_seconds(rdram), f.part + course_part::kOrientation);
}

void part_spin_steps_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Frame f{};
    if (!running(rdram, ctx, f)) return;
    const std::int16_t steps = mem_s16(rdram, f.part + course_part::kSteps);
    // Checked before the decrement: taking 1 from a count of 0 would give -1 and miss the test for
    // 0 at the end.
    if (steps == 0) {
        end_object(rdram, ctx, f.object);
        return;
    }
    const auto left = static_cast<std::int16_t>(steps - 1);
    // The count is stored before the rates are looked up, so a part without a usable block still
    // runs down and ends its object.
    write_u16(rdram, f.part + course_part::kSteps, static_cast<std::uint16_t>(left));
    const std::uint32_t rates = data_block(rdram, f.part, kTurnBytes);
    // A scale of 1 makes the total independent of frame time: 4 steps at a rate of 0.25 turn the
    // part by 1.0 in all.
    if (rates != 0) turn(rdram, ctx, rates, 1.0f, f.part + course_part::kOrientation);
    // The object ends on the same call as the last turn, so a count of 3 gives three turns in
    // three calls. The part is not returned to the pool and keeps its new orientation.
    if (left == 0) end_object(rdram, ctx, f.object);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kCoursePartObjectRows[] = {
    {routine::func_8010D680, func_8010D680, 0},
    {routine::part_palette_anim_setup, part_palette_anim_setup, 0},
    {routine::token_object_update, token_object_update, 0},
    {routine::thrown_object_update, thrown_object_update, 0},
    {routine::part_spin_update, part_spin_update, 0},
    {routine::part_spin_steps_update, part_spin_steps_update, 0},
};

}  // namespace

// Pairs each guest routine address with the host function that stands in for it. The table is a
// namespace-scope constant, so it lasts for the whole run.
runtime::GuestFunctionRows course_part_object_rows() { return kCoursePartObjectRows; }

}  // namespace game
