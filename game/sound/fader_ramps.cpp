// Fader ramps. A ramp stores its target, its step per millisecond and its time left in the
// engine clock; each tick the level is the target less the step times the whole
// milliseconds left, clamped at 0, and the ramp ends exactly at its target. A main-level ramp
// of one slot may carry an end action on a sequence player (stop, pause, all slots off) that
// runs once, when it ends; a group ramp clears the handle the action addresses.
//
// Codes 0..31 name one slot, 250..255 groups of slots; the codes between name no slot and
// start no ramp.
#include "game/sound/fader_ramps.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_instances.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundFaderSlot;

constexpr std::uint32_t kNoHandleWord = 0xFFFFFFFFu;

std::uint32_t slot_address(std::uint32_t code) { return g_sound_fader_slots.address + F::kSize * code; }

// Whether a group code addresses a slot of `group`.
bool code_takes_group(std::uint8_t code, std::uint8_t group) {
    switch (code) {
        case 250:
            return group == 2;
        case 251:
            return group == 3;
        case 252:
            return group == 2 || group == 3;
        case 253:
            return group == 0;
        case 254:
            return group == 1;
        case 255:
            return group == 0 || group == 1;
        default:
            return false;
    }
}

struct Level {
    std::uint32_t current;
    std::uint32_t target;
    std::uint32_t step;
    std::uint32_t time;
};
constexpr Level kMainLevel{F::kLevelA, F::kTargetA, F::kStepA, F::kTimeA};
constexpr Level kSecondLevel{F::kLevelB, F::kTargetB, F::kStepB, F::kTimeB};

void start_ramp(std::uint8_t* rdram, std::uint32_t slot, const Level& l, std::int32_t target, std::uint32_t ms) {
    write_u32(rdram, slot + l.target, static_cast<std::uint32_t>(target));
    write_u32(rdram, slot + l.time, ms << 8);
    const std::int32_t step =
        runtime::guest_div(wrap_sub(target, mem_s32(rdram, slot + l.current)), static_cast<std::int32_t>(ms)).quotient;
    write_u32(rdram, slot + l.step, static_cast<std::uint32_t>(step));
}

// Calls `ramp(slot)` for each slot a code addresses.
template <typename Ramp>
void for_each_slot(const std::uint8_t* rdram, std::uint8_t code, Ramp ramp) {
    if (code < F::kCount) {
        ramp(slot_address(code), true);
        return;
    }
    for (std::uint32_t n = 0; n < F::kCount; ++n) {
        if (code_takes_group(code, mem_u8(rdram, slot_address(n) + F::kGroup))) ramp(slot_address(n), false);
    }
}

// One tick of one level; true when its ramp ended in this tick.
bool advance_level(std::uint8_t* rdram, std::uint32_t slot, const Level& l, std::uint32_t step) {
    const std::int32_t left = mem_s32(rdram, slot + l.time);
    if (left == 0) return false;
    std::int32_t level = wrap_sub(mem_s32(rdram, slot + l.target), wrap_mul(mem_s32(rdram, slot + l.step), left >> 8));
    if (level < 0) level = 0;
    write_u32(rdram, slot + l.current, static_cast<std::uint32_t>(level));
    const std::int32_t now = wrap_sub(left, static_cast<std::int32_t>(step));
    if (now > 0) {
        write_u32(rdram, slot + l.time, static_cast<std::uint32_t>(now));
        return false;
    }
    write_u32(rdram, slot + l.time, 0);
    write_u32(rdram, slot + l.current, mem_u32(rdram, slot + l.target));
    return true;
}

void run_end_action(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    const std::uint32_t handle = mem_u32(rdram, slot + F::kHandle);
    switch (mem_u8(rdram, slot + F::kEndAction)) {
        case 1:
            GuestCall(rdram, ctx).u32(handle).call(routine::sound_player_stop_locked);
            break;
        case 2:
            GuestCall(rdram, ctx).u32(handle).call(routine::sound_player_pause_locked);
            break;
        case 3:
            GuestCall(rdram, ctx).u32(handle).u32(0).u32(0).call(routine::sound_player_slot_mask_set_locked);
            break;
        default:
            break;
    }
}

std::uint32_t ramp_ms(std::uint32_t time) {
    const std::uint32_t ms = time & 0xFFFFu;
    return ms == 0 ? 1 : ms;
}

}  // namespace

void ramp_main_level(std::uint8_t* rdram, std::uint32_t level, std::uint32_t time, std::uint8_t code,
                     std::uint8_t action, std::uint32_t handle) {
    const auto target = static_cast<std::int32_t>((level & 0xFFFFu) << 16);
    const std::uint32_t ms = ramp_ms(time);
    for_each_slot(rdram, code, [&](std::uint32_t slot, bool single) {
        start_ramp(rdram, slot, kMainLevel, target, ms);
        if (single) {
            write_u8(rdram, slot + F::kEndAction, action);
            write_u32(rdram, slot + F::kHandle, handle);
        } else {
            write_u32(rdram, slot + F::kHandle, kNoHandleWord);
        }
    });
}

void ramp_second_level(std::uint8_t* rdram, std::uint32_t level, std::uint32_t time, std::uint8_t code) {
    const auto target = static_cast<std::int32_t>((level & 0xFFu) << 16);
    const std::uint32_t ms = ramp_ms(time);
    for_each_slot(rdram, code, [&](std::uint32_t slot, bool) { start_ramp(rdram, slot, kSecondLevel, target, ms); });
}

void advance_faders(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t step = mem_u32(rdram, g_sound_tick_step.address);
    for (std::uint32_t n = 0; n < F::kCount; ++n) {
        const std::uint32_t slot = slot_address(n);
        if (advance_level(rdram, slot, kMainLevel, step)) run_end_action(rdram, ctx, slot);
        advance_level(rdram, slot, kSecondLevel, step);
    }
}

void func_8001B9F8(std::uint8_t* rdram, GuestCpuContext* ctx) {
    ramp_main_level(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                    static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)),
                    static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)), arg_u32(rdram, ctx, 4));
}

void func_8001BE14(std::uint8_t* rdram, GuestCpuContext* ctx) {
    ramp_second_level(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                      static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

namespace {

constexpr runtime::GuestFunctionRow kFaderRampRows[] = {
    {routine::func_8001B9F8, func_8001B9F8, 0},
    {routine::func_8001BE14, func_8001BE14, 0},
};

}  // namespace

runtime::GuestFunctionRows fader_ramp_rows() { return kFaderRampRows; }

}  // namespace game
