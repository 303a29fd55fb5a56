// Engine reset and the engine tick. The reset puts every engine instance and fader slot into
// its start state (values as tables below), sets the master tempo slot to 120 beats per
// minute and has the handle pool, the voice lists and the channel owners reset by the parts
// that own them. The engine tick runs once per update (every few rendered blocks) and gives
// the instances the update's length in 1/256 ms.
//
// A fader code names one of the 32 fader slots; codes from 32 up name none, and the two
// routines here read and write nothing for them.
#include "game/sound/engine_reset.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_instances.h"
#include "game/sound/player_control.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using I = SoundEngineInstance;
using F = SoundFaderSlot;

constexpr std::uint32_t kEngineWordValue = 0x2800;
constexpr std::uint32_t kMasterTempo = 120;
// The group codes 250 to 255 match groups 0 to 3 only, so a slot in group 4 is reached by its own
// code alone.
constexpr std::uint8_t kFaderGroupNone = 4;
// Every sound category at full volume: nothing else writes the table, which lies in the BSS
// the boot clears, and a song's notes (whose category is their slot) would stay silent.
constexpr std::uint8_t kFullCategoryVolume = 127;

// One start value at an offset from the beginning of an instance. The table it stands in decides
// the width written, so values in the byte table must fit in 8 bits.
struct FieldValue {
    std::uint32_t offset;
    std::uint32_t value;
};

constexpr std::uint32_t kLfo0 = I::kLfos;
constexpr std::uint32_t kLfo1 = I::kLfos + SoundLfo::kSize;

// Fields written as 32 bits. The pan of 0x3F0000 is 63 in the upper half. The handle of -1 matches
// no live handle word, so word_is_current fails for a reset instance and unlinking it stops before
// its chain links, which these tables do not set, are read.
constexpr FieldValue kInstanceWords[] = {
    {I::kScript, 0},
    {I::kFlags, 0},
    {I::kStealPriority, 0},
    {I::kLevel, 0},
    {I::kPan, 0x3F0000u},
    {I::kRamp0, 0},
    {I::kRamp1, 0},
    {I::kHandle, 0xFFFFFFFFu},
    {I::kGlideElapsed, 100},
    {kLfo0 + SoundLfo::kPeriod, 0},
    {kLfo1 + SoundLfo::kPeriod, 0},
};
// Fields written as single bytes; two-byte fields such as the loop counter take two entries. Fader
// code 23 puts a fresh instance on a slot that reset_fader_slots places in group 0.
constexpr FieldValue kInstanceBytes[] = {
    {I::kPriorityGroup, 0},
    {I::kRamp0Period, 0},
    {I::kRamp1Period, 0},
    {I::kRow, 255},
    {I::kLoopCounter, 0},
    {I::kLoopCounter + 1, 0},
    {I::kGlideMode, 0},
    {I::kSendBScale, 128},
    {I::kSendBOffset, 0},
    {I::kBusy, 0},
    {I::kFaderCode, 23},
    {kLfo0 + SoundLfo::kOutput, 0},
    {kLfo0 + SoundLfo::kOutput + 1, 0},
    {kLfo1 + SoundLfo::kOutput, 0},
    {kLfo1 + SoundLfo::kOutput + 1, 0},
};

// Does no range check: a code of 32 or more would give an address past the table, so callers test
// the code first or pass constants.
std::uint32_t fader_slot(std::uint32_t code) { return g_sound_fader_slots.address + F::kSize * code; }

// Covers every instance that exists, not just those within the current voice count.
void reset_instances(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < I::kCount; ++i) {
        const std::uint32_t instance = engine_instance(i);
        for (const FieldValue& word : kInstanceWords) write_u32(rdram, instance + word.offset, word.value);
        for (const FieldValue& byte : kInstanceBytes) {
            write_u8(rdram, instance + byte.offset, static_cast<std::uint8_t>(byte.value));
        }
    }
}

// A time of 0 means no main-level ramp is running, so the old step need not be cleared. Levels
// keep their value in the upper half: 0x7F0000 is 127.
void reset_fader_slots(std::uint8_t* rdram) {
    for (std::uint32_t code = 0; code < F::kCount; ++code) {
        const std::uint32_t slot = fader_slot(code);
        write_u32(rdram, slot + F::kLevelA, 0);
        write_u32(rdram, slot + F::kTargetA, 0);
        write_u32(rdram, slot + F::kTimeA, 0);
        write_u8(rdram, slot + F::kGroup, kFaderGroupNone);
        write_u32(rdram, slot + F::kLevelB, 0x7F0000u);
    }
    // These lines must follow the loop, which has just put every slot in group 4. Afterwards code
    // 254 addresses slot 31, code 253 slots 23 to 30, and code 255 all nine.
    write_u8(rdram, fader_slot(31) + F::kGroup, 1);
    for (std::uint32_t code = 23; code <= 30; ++code) write_u8(rdram, fader_slot(code) + F::kGroup, 0);
    // Slots 21 and 22 start with the main level at 127 where the others start at 0. They stay in
    // group 4, so group fades pass them by.
    write_u32(rdram, fader_slot(21) + F::kLevelA, 0x7F0000u);
    write_u32(rdram, fader_slot(22) + F::kLevelA, 0x7F0000u);
}

}  // namespace

// The instances lose their handles before the handle pool is rebuilt, so no instance still claims
// a node when the active list is emptied. The rate stored here is the divisor of every later
// engine tick.
void reset_engine(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rate) {
    write_u32(rdram, g_sound_engine_rate.address, rate);
    write_u32(rdram, g_sound_engine_word_2800.address, kEngineWordValue);
    set_tempo_slot(rdram, kMasterTempo, kSoundMasterPlayerCode);
    write_u8(rdram, g_sound_engine_option_byte.address, 0);
    reset_instances(rdram);
    reset_fader_slots(rdram);
    for (std::uint32_t c = 0; c < g_sound_category_volumes.width; ++c)
        write_u8(rdram, g_sound_category_volumes.address + c, kFullCategoryVolume);
    GuestCall(rdram, ctx).call(routine::sound_handle_pool_init);
    GuestCall(rdram, ctx).call(routine::sound_voice_lists_init);
    // The variables are 16 bits wide while the width counts bytes, hence the step of 2.
    for (std::uint32_t i = 0; i < g_sound_script_vars.width; i += 2)
        runtime::write_u16(rdram, g_sound_script_vars.address + i, 0);
    GuestCall(rdram, ctx).call(routine::sound_channel_owners_init);
}

// Clears only the active byte of each voice. The count comes from guest memory, so it is also held
// to kSoundMaxVoices to keep the writes inside the table.
void clear_stream_voices(std::uint8_t* rdram) {
    const std::uint32_t count = mem_u8(rdram, g_sound_voice_count.address);
    for (std::uint32_t v = 0; v < count && v < kSoundMaxVoices; ++v) {
        write_u8(rdram, g_sound_stream_voices.address + SoundStreamVoice::kSize * v + SoundStreamVoice::kActive, 0);
    }
}

void clear_positional_lists(std::uint8_t* rdram) {
    write_u32(rdram, g_sound_engine_emitters.address, 0);
    write_u32(rdram, g_sound_engine_listeners.address, 0);
}

// Computes samples * 1000 * 256 / rate. For 160 samples at a rate of 32000: 160 * 125 * 256 =
// 5120000, divided by 32000 is 160, times 8 is 1280, which is 5 ms.
void tick_engine_frame(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t samples = mem_u32(rdram, g_sound_tick_samples.address);
    // With no samples the instances are not ticked and the previous step stays in memory.
    if (samples == 0) return;
    const auto rate = static_cast<std::int32_t>(mem_u32(rdram, g_sound_engine_rate.address));
    if (rate == 0) runtime::do_break(routine::sound_engine_frame_tick);
    // The factor 1000 is split into 125 here and 8 after the division, which keeps the signed
    // product in range up to 67108 samples instead of 8388. The price is that the step is a
    // multiple of 8: 184 samples at 44100 give 1064, not 1068.
    const auto scaled = static_cast<std::int32_t>((samples * 125u) << 8);
    const std::int32_t step = runtime::guest_div(scaled, rate).quotient;
    // The step has to be stored before the instances tick, because advance_faders reads it from
    // this global.
    write_u32(rdram, g_sound_tick_step.address, static_cast<std::uint32_t>(step) * 8u);
    GuestCall(rdram, ctx).call(routine::sound_instances_tick);
}

// A falling ramp has a negative step: from 127 to 0 in 1000 ms it is -8323072 / 1000, or -8323.
// The time must be tested too, since a finished ramp zeroes its time but leaves its step behind.
bool fader_is_falling(const std::uint8_t* rdram, std::uint32_t code) {
    if (code >= F::kCount) return false;
    const std::uint32_t slot = fader_slot(code);
    return mem_u8(rdram, slot + F::kGroup) != kFaderGroupNone && mem_u32(rdram, slot + F::kTimeA) != 0 &&
           runtime::mem_s32(rdram, slot + F::kStepA) < 0;
}

// Stores the group byte as given, without checking that a group code exists for it. A ramp already
// running in the slot goes on unchanged.
void set_fader_group(std::uint8_t* rdram, std::uint32_t code, std::uint8_t group) {
    if (!sound_engine_started(rdram) || code >= F::kCount) return;
    write_u8(rdram, fader_slot(code) + F::kGroup, group);
}

void sound_engine_reset(std::uint8_t* rdram, GuestCpuContext* ctx) { reset_engine(rdram, ctx, arg_u32(rdram, ctx, 0)); }
void sound_stream_voices_clear(std::uint8_t* rdram, GuestCpuContext*) { clear_stream_voices(rdram); }
void sound_positional_lists_clear(std::uint8_t* rdram, GuestCpuContext*) { clear_positional_lists(rdram); }
void sound_engine_frame_tick(std::uint8_t* rdram, GuestCpuContext* ctx) { tick_engine_frame(rdram, ctx); }

// Only the low byte of the argument counts, so 0x117 asks about slot 23.
void sound_fader_is_falling(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, fader_is_falling(rdram, arg_u32(rdram, ctx, 0) & 0xFFu) ? 1 : 0);
}

void sound_fader_set_group(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_fader_group(rdram, arg_u32(rdram, ctx, 0) & 0xFFu, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)));
}

// Passes the caller's first argument on with a fixed second argument of 0 and returns the
// allocator's result.
void sound_config_hook_18(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, sound_allocate(rdram, ctx, arg_u32(rdram, ctx, 0), 0));
}

void sound_config_hook_1c(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_config_call(rdram, ctx, SoundEngineConfig::kFree, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

namespace {

constexpr runtime::GuestFunctionRow kEngineResetRows[] = {
    {routine::sound_engine_frame_tick, sound_engine_frame_tick, 0},
    {routine::sound_fader_is_falling, sound_fader_is_falling, 0},
    {routine::sound_fader_set_group, sound_fader_set_group, 0},
    {routine::sound_engine_reset, sound_engine_reset, 0},
    {routine::sound_stream_voices_clear, sound_stream_voices_clear, 0},
    {routine::sound_positional_lists_clear, sound_positional_lists_clear, 0},
    {routine::sound_config_hook_18, sound_config_hook_18, 0},
    {routine::sound_config_hook_1c, sound_config_hook_1c, 0},
};

}  // namespace

runtime::GuestFunctionRows engine_reset_rows() { return kEngineResetRows; }

}  // namespace game
