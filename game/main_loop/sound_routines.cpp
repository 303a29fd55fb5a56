// Sound routines beside the main loop. Pan and balance are clamped to -1..1 before they are
// posted; a NaN passes through the clamp unchanged, as the console's comparisons let it. The
// directional sound splits the space around a vehicle into a cone ahead, a cone behind and the
// two sides (and the four mixes of them) by comparing the squared components of the point in
// the vehicle's frame against a share of its squared distance; a point within one unit of the
// vehicle counts as straight ahead.
#include "game/main_loop/sound_routines.h"

#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_sequences.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Guest-callable routines read their arguments from the CPU context, work on sound state held in
// guest RAM, and put any result back into the context. The pan and balance setters share one
// posting helper, which holds the sound lock around the post; stopping a sequence takes the same
// lock around its table lookup. The two play routines build a guest call instead and pass on the
// handle it returns. For a sound placed around a vehicle, a direction code picks the pan and
// balance from two tables.
constexpr std::uint32_t kConfirmSound = 46;
constexpr std::uint32_t kCancelSound = 38;
constexpr std::uint32_t kCentredSound = 6;
constexpr std::uint8_t kDirectionalModel = 6;
constexpr std::uint32_t kModelEntrySize = 8;
constexpr std::uint32_t kModelKind = 7;
constexpr std::uint32_t kNoSequence = 0xFFFFFFFFu;

// For example, 1.5 becomes 1, -2.5 becomes -1 and 0.25 is kept. Both tests are false for a NaN, so
// it reaches the final return.
float clamp_unit(float value) {
    if (value < -1.0f) return -1.0f;
    if (value > 1.0f) return 1.0f;
    return value;  // NaN included
}

// Changes one parameter of a sound: the value goes into the pan or the balance slot, and the
// remaining slots get kSoundUnchanged. The arguments are read first, because the lock call is
// handed the same guest context.
void post_one(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, bool pan) {
    const std::uint32_t handle = runtime::arg_u32(rdram, ctx, 0);
    const float value = clamp_unit(runtime::arg_f32_bits(rdram, ctx, 1));
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    post_sound_params(rdram, ctx, handle, kSoundUnchanged, pan ? value : kSoundUnchanged, pan ? kSoundUnchanged : value,
                      kSoundUnchanged);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

// Squares while keeping the sign, so squared components can be compared with a squared distance,
// without a square root, and still tell one side from the other: -3 gives -9.
float signed_square(float value) { return value >= 0.0f ? value * value : -(value * value); }

// The direction code: 4 ahead... as the tables of pans and balances are indexed.
std::uint32_t direction_code(const std::uint8_t* rdram, float x, float z) {
    const float distance = x * x + z * z;
    // Written as a negated test so that a NaN distance also returns 0 here.
    if (!(distance > 1.0f)) return 0;
    // With a share of 0.25, x = 3 and z = 4 give distance 25 and limit 6.25; 9 and 16 both exceed
    // it, so the code is 4 | 1 = 5. With x = -3 it is 8 | 1 = 9.
    const float limit = distance * mem_f32(rdram, kDirectionCone);
    const float xs = signed_square(x);
    const float zs = signed_square(z);
    std::uint32_t code = 0;
    if (xs > limit) {
        code = 4;
    } else if (xs < -limit) {
        code = 8;
    }
    // Tested independently of x, so the low two bits combine with 4 or 8. The highest possible
    // code is 10, which the pan and balance tables must cover.
    if (zs > limit) {
        code |= 1;
    } else if (zs < -limit) {
        code |= 2;
    }
    return code;
}

}  // namespace

// Stops at the first active channel and returns 0. A count of zero or less skips the loop and
// returns 1.
void sound_channels_all_idle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t count = runtime::mem_s32(rdram, g_sound_channel_count.address);
    const std::uint32_t channels = mem_u32(rdram, g_sound_channels.address);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t channel = channels + sound_channel::kSize * static_cast<std::uint32_t>(i);
        if (runtime::guest_ram_bytes_from(channel) == 0) break;  // past guest RAM: nothing there to be active
        if (runtime::mem_u8(rdram, channel + sound_channel::kActive) != 0) {
            runtime::return_u32(ctx, 0);
            return;
        }
    }
    runtime::return_u32(ctx, 1);
}

// Only sets the record's stop flag, and only if the handle still matches; the lock is given back
// on every path, including for kNoSequence.
void sound_sequence_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t handle = runtime::arg_u32(rdram, ctx, 0);
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    if (handle != kNoSequence) {
        // The masked bits pick the slot and the full handle confirms it. With a mask of 0xF,
        // handle 0x23 selects slot 3; if that slot now holds 0x33, the request is ignored.
        const std::uint32_t index = handle & mem_u32(rdram, g_sound_handle_mask.address);
        const std::uint32_t record = mem_u32(rdram, g_sound_sequences_block.address) + sound_sequence::kSize * index;
        // The range check comes first, so the handle is read only when the whole record fits in
        // guest RAM.
        if (runtime::guest_ram_bytes_from(record) >= sound_sequence::kSize &&
            mem_u32(rdram, record + sound_sequence::kHandle) == handle) {
            runtime::write_u8(rdram, record + sound_sequence::kStop, 1);
        }
    }
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

void sound_set_pan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { post_one(rdram, ctx, true); }

void sound_set_balance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { post_one(rdram, ctx, false); }

void menu_sound_confirm(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Only bit 0 counts: 3 selects the confirm sound and 2 the cancel sound.
    const bool confirm = (runtime::arg_u32(rdram, ctx, 0) & 1u) != 0;
    const std::uint32_t handle = runtime::GuestCall(rdram, ctx)
                                     .u32(confirm ? kConfirmSound : kCancelSound)
                                     .u32(0)
                                     .u32(1)
                                     .u32(0)
                                     .call(routine::sound_play);
    runtime::return_u32(ctx, handle);
}

void vehicle_sound_play_directional(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t sound = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t vehicle = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t point = runtime::arg_u32(rdram, ctx, 2);
    const std::uint32_t priority = runtime::arg_u32(rdram, ctx, 3) & 0xFFu;
    // The vehicle is checked before it indexes the model table. Being unsigned, a negative number
    // arrives as a huge value and is refused too.
    if (runtime::mem_u8(rdram, g_sound_effects_enabled.address) == 0 || vehicle >= kVehicleCount ||
        runtime::mem_u8(rdram, g_model_entries.address + kModelEntrySize * vehicle + kModelKind) != kDirectionalModel) {
        runtime::return_s32(ctx, -1);
        return;
    }
    const std::uint32_t record = vehicle_record(vehicle);
    // Holds two three-float vectors, the world offset at 0 and the rotated one at 12. They live in
    // guest memory because the transform routine takes addresses, and the frame must outlast the
    // reads of the result.
    runtime::GuestStackFrame frame(ctx, 24);
    const std::uint32_t offset = frame.address();
    const std::uint32_t local = frame.address(12);
    for (std::uint32_t k = 0; k < 3; ++k) {
        runtime::write_f32(rdram, offset + 4 * k,
                           mem_f32(rdram, point + 4 * k) - mem_f32(rdram, record + vehicle::kPosition + 4 * k));
    }
    runtime::GuestCall(rdram, ctx)
        .u32(offset)
        .u32(local)
        .u32(record + vehicle::kOrientation)
        .call(routine::vec3_transform_mat3);
    float pan = 0.0f;
    float balance = 0.0f;
    if (sound != kCentredSound) {
        // Only the first and third components are used, so height difference does not affect the
        // direction.
        const std::uint32_t code = direction_code(rdram, mem_f32(rdram, local), mem_f32(rdram, local + 8));
        // Entries are two bytes wide, so code 5 reads at offset 10.
        pan = static_cast<float>(runtime::mem_s16(rdram, kDirectionPans + 2 * code));
        balance = static_cast<float>(runtime::mem_s16(rdram, kDirectionBalances + 2 * code));
    }
    const std::uint32_t handle = runtime::GuestCall(rdram, ctx)
                                     .u32(sound)
                                     .u32(vehicle)
                                     .u32(1)
                                     .u32(priority)
                                     .f32(1.0f)
                                     .f32(pan)
                                     .f32(balance)
                                     .call(routine::sound_play_ex);
    runtime::return_u32(ctx, handle);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundRoutineRows[] = {
    {routine::sound_channels_all_idle, sound_channels_all_idle, 0},
    {routine::sound_sequence_stop, sound_sequence_stop, 0},
    {routine::sound_set_balance, sound_set_balance, 0},
    {routine::sound_set_pan, sound_set_pan, 0},
    {routine::vehicle_sound_play_directional, vehicle_sound_play_directional, 0},
    {routine::menu_sound_confirm, menu_sound_confirm, 0},
};

}  // namespace

// A routine added to this file also needs a row in the table returned here.
runtime::GuestFunctionRows sound_routine_rows() { return kSoundRoutineRows; }

}  // namespace game
