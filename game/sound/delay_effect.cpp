// The delay effect. The line is allocated once at start for the length the engine start
// names; an effect set later uses that line for its own length, with up to eight taps whose
// delays become multiples of 4 samples and whose gains and level become 8.8 values. The
// parameter record comes from the caller unchecked: an effect length beyond the allocated
// line is held to the line, and a tap count above 8 to the record's 8 tap slots, so that
// the clear and the microcode stay inside both.
#include "game/sound/delay_effect.h"

#include <atomic>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using D = SoundDelayEffect;
using P = SoundDelayParams;

// Samples of the line allocated at start; the guest keeps only its address.
std::atomic<std::uint32_t> g_line_samples{0};

// Builds the whole effect record from the caller's parameters before making it visible through
// g_sound_delay_effect. Without an allocated line it returns at once and leaves the current effect
// as it is.
void set_effect(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t params) {
    const std::uint32_t line = mem_u32(rdram, g_sound_delay_buffer.address);
    if (line == 0) return;
    const std::uint32_t rate = mem_u32(rdram, g_sound_output_rate.address);
    std::uint32_t length = delay_length(mem_u16(rdram, params + P::kLength), rate);
    // Both lengths come from delay_length, so the smaller one is still a whole number of blocks,
    // as advance_delay_position needs.
    if (length > g_line_samples.load()) length = g_line_samples.load();
    const std::uint32_t effect = sound_allocate(rdram, ctx, D::kSize);
    write_u32(rdram, effect + D::kLine, line);
    // A sample takes two bytes. The clear covers only the part this effect uses, so old sound in
    // it is not heard as an echo.
    sound_clear_memory(rdram, ctx, line, 2u * length);
    write_u32(rdram, effect + D::kLength, length);
    // Multiplying by 256 moves the byte into the integer part of the 8.8 value: a level of 64
    // becomes 0x4000.
    write_u16(rdram, effect + D::kLevel, static_cast<std::uint16_t>(mem_u8(rdram, params + P::kLevel) * 256u));
    std::uint32_t taps = mem_u8(rdram, params + P::kTapCount);
    if (taps > D::kTapsMax) taps = D::kTapsMax;
    write_u16(rdram, effect + D::kTapCount, static_cast<std::uint16_t>(taps));
    // Delays go from 2-byte to 4-byte slots and gains from 1-byte to 2-byte slots, hence the
    // different strides. Slots past the tap count are not written, so a reader must go by
    // kTapCount.
    for (std::uint32_t i = 0; i < taps; ++i) {
        const std::uint32_t delay =
            runtime::guest_divu(mem_u16(rdram, params + P::kTapDelays + 2u * i) * rate, 1000).quotient;
        // Rounds up to a multiple of 4: 100 ms at a rate of 22050 is 2205 samples, and (2205 + 3)
        // & 0xFFFC gives 2208.
        write_u32(rdram, effect + D::kTapDelays + 4u * i, (delay + 3u) & 0xFFFCu);
        write_u16(rdram, effect + D::kTapGains + 2u * i,
                  static_cast<std::uint16_t>(mem_u8(rdram, params + P::kTapGains + i) * 256u));
    }
    // Only the value 1 turns the filter on. For any other value the caller's coefficients are
    // ignored and the record gets 0, 0, 0, 0x7FFF.
    const bool filter = mem_u8(rdram, params + P::kFilterOn) == 1;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint16_t off = i == 3 ? 0x7FFF : 0;
        write_u16(rdram, effect + D::kCoefficients + 2u * i,
                  filter ? mem_u16(rdram, params + P::kCoefficients + 2u * i) : off);
    }
    // The position and the record pointer change under one hold of the lock, so code that takes
    // the lock never sees the new effect with the old position, which might lie beyond a shorter
    // length.
    take_sound_lock(rdram, ctx);
    write_u32(rdram, g_sound_delay_pos.address, 0);
    write_u32(rdram, g_sound_delay_effect.address, effect);
    give_sound_lock(rdram, ctx);
}

// Does nothing when no effect is set, so it may be called repeatedly. It takes no sound lock
// itself.
void clear_effect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t effect = mem_u32(rdram, g_sound_delay_effect.address);
    if (effect == 0) return;
    // The wait must come before the free, since blocks point to the record while the effect is
    // set.
    wait_for_sound_task(rdram, ctx);
    sound_free(rdram, ctx, effect);
    write_u32(rdram, g_sound_delay_effect.address, 0);
}

}  // namespace

// Always moves up to the next whole block, even from an exact multiple: 2205 samples become 2304,
// while 192 become 384. The result is therefore never 0, even for 0 ms.
std::uint32_t delay_length(std::uint32_t ms, std::uint32_t rate) {
    const std::uint32_t samples = (ms * rate) / 1000u;
    return samples + kSoundBlockSamples - samples % kSoundBlockSamples;
}

// A length of 0 ms means no line. The stored address 0 then makes set_effect and free_delay skip
// their work.
void allocate_delay_line(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rate, std::uint16_t ms) {
    if (ms == 0) {
        write_u32(rdram, g_sound_delay_buffer.address, 0);
        g_line_samples.store(0);
        return;
    }
    const std::uint32_t length = delay_length(ms, rate);
    write_u32(rdram, g_sound_delay_effect.address, 0);
    write_u32(rdram, g_sound_delay_buffer.address, sound_allocate(rdram, ctx, 2u * length));
    // Kept on the host side as the upper limit that set_effect applies to later effects.
    g_line_samples.store(length);
}

// The effect goes first, because its record holds the address of the line freed below.
void free_delay(std::uint8_t* rdram, GuestCpuContext* ctx) {
    clear_effect(rdram, ctx);
    const std::uint32_t line = mem_u32(rdram, g_sound_delay_buffer.address);
    if (line != 0) sound_free(rdram, ctx, line);
}

// The global position counts samples, while the block record gets it as a block number: position
// 2112 is stored as 11.
void advance_delay_position(std::uint8_t* rdram, std::uint32_t record, std::uint32_t effect) {
    const std::int32_t position = runtime::mem_s32(rdram, g_sound_delay_pos.address);
    write_u16(rdram, record + SoundBlockRecord::kDelayPosition,
              static_cast<std::uint16_t>(
                  runtime::guest_div(position, static_cast<std::int32_t>(kSoundBlockSamples)).quotient));
    std::uint32_t next = static_cast<std::uint32_t>(position) + kSoundBlockSamples;
    // A test for equality is enough because the position starts at 0, moves by one block and the
    // length is a multiple of a block. With a length of 2304 the step from 2112 wraps to 0. A
    // length that is not a multiple would never match.
    if (next == mem_u32(rdram, effect + D::kLength)) next = 0;
    write_u32(rdram, g_sound_delay_pos.address, next);
}

// The length argument is cut to 16 bits, so 65536 ms counts as 0 and gives no line.
void sound_delay_buffer_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    allocate_delay_line(rdram, ctx, arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void sound_delay_effect_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_effect(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void sound_delay_effect_clear(std::uint8_t* rdram, GuestCpuContext* ctx) { clear_effect(rdram, ctx); }
void sound_delay_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_delay(rdram, ctx); }

void sound_delay_effect_set_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_effect(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void sound_delay_effect_clear_entry(std::uint8_t* rdram, GuestCpuContext* ctx) { clear_effect(rdram, ctx); }

namespace {

constexpr runtime::GuestFunctionRow kDelayEffectRows[] = {
    {routine::sound_delay_buffer_alloc, sound_delay_buffer_alloc, 0},
    {routine::sound_delay_effect_set, sound_delay_effect_set, 0},
    {routine::sound_delay_effect_clear, sound_delay_effect_clear, 0},
    {routine::sound_delay_free, sound_delay_free, 0},
    {routine::sound_delay_effect_set_entry, sound_delay_effect_set_entry, 0},
    {routine::sound_delay_effect_clear_entry, sound_delay_effect_clear_entry, 0},
};

}  // namespace

runtime::GuestFunctionRows delay_effect_rows() { return kDelayEffectRows; }

}  // namespace game
