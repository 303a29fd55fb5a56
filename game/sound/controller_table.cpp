// The controller table and the handle controls. Every stored value is 7 bits; a 14-bit
// value is written as its high part at the even controller and its low part at the next.
// A handle control walks the handle's chain of instances from its first and writes each
// instance's row: the row is always the instance's index, in the block of its player code
// (or, before its first script run, of the player code it was started with).
//
// A controller byte is only written when it lies inside the table, so a row or player code
// from bad data cannot reach the tables behind it.
#include "game/sound/controller_table.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;

// Player codes 0 to 7 select the blocks with the same numbers, so block 8 is the first one behind
// them. It takes the rows of instances whose code is kSoundMasterPlayerCode.
constexpr std::uint32_t kMasterBlock = 8;

// Picks the block for an instance's row. While kFirstRun is set the start code is used in place of
// kPlayerCode, so a control written right after a sound starts lands in the start code's block.
std::uint32_t player_code_of(const std::uint8_t* rdram, std::uint32_t instance) {
    const bool starting = (instance_flags(rdram, instance) & SoundInstanceFlag::kFirstRun) != 0;
    return mem_u8(rdram, instance + (starting ? I::kStartPlayerCode : I::kPlayerCode));
}

// Splits a 14-bit value into two 7-bit bytes, or stores a single one. For example 10000 becomes 78
// at `controller` and 16 at `low`, since 78 * 128 + 16 = 10000. Bits above the fourteenth are
// lost, because write_controller masks the high part too: 16384 >> 7 is 128, which is stored as 0.
void write_control(std::uint8_t* rdram, HandleControl control, std::uint32_t row, std::uint32_t code,
                   std::uint32_t value) {
    if (control.low != HandleControl::kSingle) {
        write_controller(rdram, control.controller, row, code, value >> 7);
        write_controller(rdram, control.low, row, code, value & 0x7Fu);
    } else {
        write_controller(rdram, control.controller, row, code, value);
    }
}

// The public form of a handle control: the started check and the sound lock around it. The
// handle is read before the lock is taken: taking it is a call that leaves other values in
// the argument registers.
std::int32_t public_control(std::uint8_t* rdram, GuestCpuContext* ctx, HandleControl control, std::uint32_t value) {
    // A stopped engine gives the same -1 as a handle without a current instance, so a caller
    // cannot tell the two apart.
    if (!sound_engine_started(rdram)) return -1;
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    take_sound_lock(rdram, ctx);
    // The result is kept across the unlock and handed back as a C++ value. The guest entry puts it
    // in the return register only after give_sound_lock has run.
    const std::int32_t result = write_handle_control(rdram, handle, control, value);
    give_sound_lock(rdram, ctx);
    return result;
}

// Keeps 8 bits of the second argument, of which write_controller then stores 7: an argument of 200
// ends up as 72.
std::uint32_t byte_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) { return arg_u32(rdram, ctx, 1) & 0xFFu; }
// Used for the controls with a low part. 16 bits pass here, but only the lower 14 reach the table.
std::uint32_t half_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return arg_u32(rdram, ctx, 1) & 0xFFFFu;
}

// 128 and 132 are the high halves of kControl128 and kControl132. Their low halves 129 and 133 are
// not listed, so copy_main_controls passes only the high numbers to copy_controller.
constexpr std::uint32_t kMainControls[] = {7, 10, 91, 128, 132};

}  // namespace

// Sums block, row and controller offsets, each index cut to 8 bits first. With the header's
// 134-byte rows and 16 rows per player, controller 7 of row 2 of player 1 lies at 2144 + 268 + 7 =
// 2419 bytes from the start. The sum is made in 64 bits so that it cannot wrap round before the
// end check.
std::uint32_t controller_address(std::uint32_t controller, std::uint32_t row, std::uint32_t code) {
    const std::uint32_t block = (code & 0xFFu) == kSoundMasterPlayerCode ? kMasterBlock : (code & 0xFFu);
    const std::uint64_t at = static_cast<std::uint64_t>(g_sound_controller_values.address) +
                             kSoundControllerBlock * static_cast<std::uint64_t>(block) +
                             kSoundControllerRow * static_cast<std::uint64_t>(row & 0xFFu) + (controller & 0xFFu);
    // No offset is negative, so only the end needs a test. 0 marks an address outside the table,
    // and callers must check for it before they use the result.
    return at < g_sound_controller_values.end() ? static_cast<std::uint32_t>(at) : 0;
}

// A write outside the table is dropped without a report. The mask keeps the rule that a stored
// byte never exceeds 127, which the joining of 14-bit pairs depends on.
void write_controller(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row, std::uint32_t code,
                      std::uint32_t value) {
    const std::uint32_t at = controller_address(controller, row, code);
    if (at != 0) runtime::write_u8(rdram, at, static_cast<std::uint8_t>(value & 0x7Fu));
}

// Outside the table this gives 0, which looks the same as a controller that really holds 0.
std::uint32_t read_controller(const std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row,
                              std::uint32_t code) {
    const std::uint32_t at = controller_address(controller, row, code);
    return at != 0 ? mem_u8(rdram, at) : 0;
}

// Resolves the handle to an instance word, then follows kNextLink from instance to instance. The
// result stays -1 if the handle resolves to nothing or its first word is no longer current.
std::int32_t write_handle_control(std::uint8_t* rdram, std::uint32_t handle, HandleControl control,
                                  std::uint32_t value) {
    std::uint32_t word = lookup_engine_handle(rdram, handle);
    std::int32_t result = -1;
    // The step limit ends the walk even if damaged links form a ring.
    for (std::uint32_t step = 0; word != kNoHandle && step < kChainStepLimit; ++step) {
        // A word that is no longer current ends the walk, because the link to follow would come
        // from an instance that no longer belongs to this chain. Instances written before it keep
        // the new value, and the result stays 0.
        if (!word_is_current(rdram, word)) break;
        const std::uint32_t instance = instance_of_word(word);
        // Set once a current instance is found, before the write. It therefore reports that an
        // instance was reached, even if the bounds check then drops the byte.
        result = 0;
        // The low byte of the word is the instance index, which doubles as the row number.
        write_control(rdram, control, word & 0xFFu, player_code_of(rdram, instance), value);
        word = mem_u32(rdram, instance + I::kNextLink);
    }
    return result;
}

void sound_controller_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_controller(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                     arg_u32(rdram, ctx, 3));
}

// This and the four entries below check neither the engine state nor take the lock, so their
// caller must already hold it. The public entries further down do both through public_control.
void sound_handle_write_volume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, write_handle_control(rdram, arg_u32(rdram, ctx, 0), kVolumeControl, byte_arg(rdram, ctx)));
}
void sound_handle_write_pan(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, write_handle_control(rdram, arg_u32(rdram, ctx, 0), kPanControl, byte_arg(rdram, ctx)));
}
void sound_handle_write_control131(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, write_handle_control(rdram, arg_u32(rdram, ctx, 0), kControl131, byte_arg(rdram, ctx)));
}
void sound_handle_write_control132(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, write_handle_control(rdram, arg_u32(rdram, ctx, 0), kControl132, half_arg(rdram, ctx)));
}
void sound_handle_write_control128(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, write_handle_control(rdram, arg_u32(rdram, ctx, 0), kControl128, half_arg(rdram, ctx)));
}

// byte_arg runs while the call's arguments are evaluated, so the value, like the handle, is read
// before the lock call can change the argument registers. The other public entries rely on the
// same order.
void sound_engine_handle_set_volume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kVolumeControl, byte_arg(rdram, ctx)));
}
void sound_engine_handle_set_pan(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kPanControl, byte_arg(rdram, ctx)));
}
void sound_engine_handle_set_control_131(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl131, byte_arg(rdram, ctx)));
}
// Writes the pair 132 and 133, the same control as sound_handle_write_control132.
void sound_engine_handle_set_control14(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl132, half_arg(rdram, ctx)));
}
void sound_engine_handle_set_control128(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl128, half_arg(rdram, ctx)));
}
// The low part goes to controller 33, not to 2, so this pair is not adjacent like 128/129 and
// 132/133.
void sound_engine_handle_set_control1(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl1, half_arg(rdram, ctx)));
}
void sound_engine_handle_set_control91(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl91, byte_arg(rdram, ctx)));
}
void sound_engine_handle_set_control64(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, public_control(rdram, ctx, kControl64, byte_arg(rdram, ctx)));
}

// The destination comes before the source, here and in copy_controller. Swapping them would
// overwrite the instance that was meant to be read.
void copy_main_controls(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source) {
    for (std::uint32_t controller : kMainControls) copy_controller(rdram, controller, destination, source);
}

void sound_instance_copy_main_controls(std::uint8_t* rdram, GuestCpuContext* ctx) {
    copy_main_controls(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

namespace {

constexpr runtime::GuestFunctionRow kControllerTableRows[] = {
    {routine::sound_handle_write_pan, sound_handle_write_pan, 0},
    {routine::sound_handle_write_control131, sound_handle_write_control131, 0},
    {routine::sound_handle_write_control132, sound_handle_write_control132, 0},
    {routine::sound_handle_write_control128, sound_handle_write_control128, 0},
    {routine::sound_instance_copy_main_controls, sound_instance_copy_main_controls, 0},
    {routine::sound_handle_write_volume, sound_handle_write_volume, 0},
    {routine::sound_engine_handle_set_control1, sound_engine_handle_set_control1, 0},
    {routine::sound_engine_handle_set_control91, sound_engine_handle_set_control91, 0},
    {routine::sound_engine_handle_set_volume, sound_engine_handle_set_volume, 0},
    {routine::sound_engine_handle_set_control128, sound_engine_handle_set_control128, 0},
    {routine::sound_engine_handle_set_control_131, sound_engine_handle_set_control_131, 0},
    {routine::sound_engine_handle_set_control14, sound_engine_handle_set_control14, 0},
    {routine::sound_engine_handle_set_pan, sound_engine_handle_set_pan, 0},
    {routine::sound_engine_handle_set_control64, sound_engine_handle_set_control64, 0},
    {routine::sound_controller_write, sound_controller_write, 0},
};

}  // namespace

runtime::GuestFunctionRows controller_table_rows() { return kControllerTableRows; }

}  // namespace game
