// The audio frame routine and its command lists. Each call first runs the stream player's
// service (when installed), then, holding the sound lock's token, waits for the sample
// transfers of the previous call, renders one block per output buffer that the audio
// interface has consumed, starts the transfers those blocks need and submits the command
// list filled by the previous call as an audio task. The two lists alternate, so the task of
// one call reads the blocks whose sample data the next call has waited for.
#include "game/sound/audio_frame.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/delay_effect.h"
#include "game/sound/engine_reset.h"
#include "game/sound/parameter_conversions.h"
#include "game/sound/player_control.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/sound/stream_voices.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Marks g_sound_frame_pos as not yet set. render_frame answers it by storing the buffer that plays
// now and rendering nothing, so the first blocks are made for buffers consumed after that.
constexpr std::uint16_t kNoFramePosition = 0xFFFF;
constexpr std::uint32_t kFlushAlignment = 16;

// The counts are 16 bits wide and the list pointers in g_sound_lists 32 bits, hence a step of 2
// here and of 4 in select_list.
std::uint32_t list_count_address(std::uint32_t list_index) { return g_sound_list_counts.address + 2u * list_index; }

// Moves the count pointer and the list pointer together, because current_block_record and
// submit_current_list combine the two. g_sound_list_select stays as it is: it changes only once a
// list has been handed over.
void select_list(std::uint8_t* rdram, std::uint32_t list_index) {
    write_u32(rdram, g_sound_list_count_ptr.address, list_count_address(list_index));
    write_u32(rdram, g_sound_list_current.address, mem_u32(rdram, g_sound_lists.address + 4u * list_index));
}

// Empties the list that g_sound_list_select names and prepares its first record. Only record 0
// needs its entry count cleared here, since build_block clears that of each following record as it
// moves on.
void begin_list(std::uint8_t* rdram) {
    const std::uint32_t list_index = mem_u8(rdram, g_sound_list_select.address);
    select_list(rdram, list_index);
    const std::uint32_t list = mem_u32(rdram, g_sound_list_current.address);
    write_u32(rdram, g_sound_cmd_write.address, list + SoundBlockRecord::kEntries);
    // Rounds down to a multiple of 16, so an address ending in 0x38 becomes one ending in 0x30 and
    // the bytes shared with the start of the entries are covered too.
    write_u32(rdram, g_sound_cmd_flushed.address, (list + SoundBlockRecord::kEntries) & ~(kFlushAlignment - 1));
    write_u16(rdram, list_count_address(list_index), 0);
    write_u16(rdram, list + SoundBlockRecord::kEntryCount, 0);
}

// Shifts the last latched position of each active voice into kLatchedBefore and latches the
// current one, so a voice carries the positions of two successive rendering calls. Voices with
// state 0 keep what they had.
void latch_positions(std::uint8_t* rdram) {
    const std::uint32_t voices = mem_u32(rdram, g_sound_voices_ptr.address);
    const std::uint32_t count = mem_u16(rdram, g_sound_synth_voices.address);
    for (std::uint32_t v = 0; v < count; ++v) {
        const std::uint32_t voice = voices + SoundVoice::kSize * v;
        if (mem_u8(rdram, voice + SoundVoice::kState) == 0) continue;
        write_u32(rdram, voice + SoundVoice::kLatchedBefore, mem_u32(rdram, voice + SoundVoice::kLatched));
        // The fraction is dropped: a position of 1000.75 is latched as 1000.
        write_u32(rdram, voice + SoundVoice::kLatched,
                  truncate_to_unsigned(truncate_double(runtime::mem_f64(rdram, voice + SoundVoice::kPosition))));
    }
}

// One block: an entry for every active voice in voice order, the reset mask of the voices
// stopped since their last block, and the output buffer on the last entry (or on entry 0
// when no voice plays).
void build_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t out) {
    // Taken before the list's count is raised below, because the address is derived from that
    // count.
    const std::uint32_t record = current_block_record(rdram);
    const std::uint32_t voices = mem_u32(rdram, g_sound_voices_ptr.address);
    const std::uint32_t voice_count = mem_u16(rdram, g_sound_synth_voices.address);
    std::uint32_t mask = 0;
    std::uint8_t slot = 0;
    for (std::uint32_t v = 0; v < voice_count; ++v) {
        const std::uint32_t voice = voices + SoundVoice::kSize * v;
        // This test comes before the state test, so a voice that was stopped and is now idle still
        // gets its bit in the mask. Clearing the flag makes each stop appear in one block only.
        if (mem_u8(rdram, voice + SoundVoice::kStopped) != 0) {
            write_u8(rdram, voice + SoundVoice::kStopped, 0);
            // Reads the slot the voice held earlier, so it has to run before build_voice_entry is
            // given the new slot. Slot 5 sets bit 5, or 0x20; the initial slot 255 is cut to 31
            // and sets the top bit.
            mask |= 1u << (mem_u8(rdram, voice + SoundVoice::kEntrySlot) & 31u);
        }
        // A voice that was stopped and started again since its last block gets past this test, so
        // it both sets a reset bit and receives an entry.
        if (mem_u8(rdram, voice + SoundVoice::kState) == 0) continue;
        build_voice_entry(rdram, ctx, voice, slot);
        // Slots count active voices only: if voices 0, 3 and 7 are active they are given slots 0,
        // 1 and 2.
        ++slot;
    }
    const std::uint32_t entries = mem_u16(rdram, record + SoundBlockRecord::kEntryCount);
    const std::uint32_t first_entry = record + SoundBlockRecord::kEntries;
    if (entries == 0) {
        // Records are reused from call to call, so entry 0 may still hold the pieces of an older
        // block. A first length of zero leaves it with no samples while it carries the output
        // address.
        write_u16(rdram, first_entry + SoundVoiceEntry::kMainPieces + SoundPieceGroup::kFirstLength, 0);
        write_u32(rdram, first_entry + SoundVoiceEntry::kOutput, out);
    } else {
        // With 3 entries the output address goes into entry 2, the last one.
        write_u32(rdram, first_entry + SoundVoiceEntry::kSize * (entries - 1) + SoundVoiceEntry::kOutput, out);
    }
    write_u32(rdram, record + SoundBlockRecord::kSynthState, mem_u32(rdram, g_sound_synth_state.address));
    write_u32(rdram, record + SoundBlockRecord::kResetMask, mask);
    const std::uint32_t effect = mem_u32(rdram, g_sound_delay_effect.address);
    write_u32(rdram, record + SoundBlockRecord::kDelayEffect, effect);
    if (effect != 0) advance_delay_position(rdram, record, effect);
    const std::uint32_t count_address = mem_u32(rdram, g_sound_list_count_ptr.address);
    const std::uint32_t count = mem_u16(rdram, count_address) + 1u;
    // From here on current_block_record names the next record, so everything that belongs to this
    // block must have been written before.
    write_u16(rdram, count_address, static_cast<std::uint16_t>(count));
    // A list holds exactly g_sound_blocks_max records. With a maximum of 4, the fourth block
    // raises the count to 4 and there is no record 4 to prepare.
    if (count >= mem_u16(rdram, g_sound_blocks_max.address)) return;
    const std::uint32_t next = mem_u32(rdram, g_sound_list_current.address) + SoundBlockRecord::kSize * count;
    write_u32(rdram, g_sound_cmd_flushed.address, (next + SoundBlockRecord::kEntries) & ~(kFlushAlignment - 1));
    write_u32(rdram, g_sound_cmd_write.address, next + SoundBlockRecord::kEntries);
    write_u16(rdram, next + SoundBlockRecord::kEntryCount, 0);
}

// The players run before the engine frame, and render_block calls this before build_block, so the
// block already carries what the tick changed.
void run_engine_tick(std::uint8_t* rdram, GuestCpuContext* ctx) {
    tick_players(rdram, ctx);
    tick_engine_frame(rdram, ctx);
}

// Runs the engine tick when it is due and then builds the block. Ticks are counted in blocks, not
// in calls: with g_sound_tick_blocks at 3, every third block is preceded by one. Until the engine
// has started, blocks are built without ticks and the countdown stands still.
void render_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer_index) {
    if (sound_engine_started(rdram)) {
        // The countdown must be at least 1 here, as 0 would wrap to 0xFFFFFFFF and put off the
        // next tick.
        const std::uint32_t countdown = mem_u32(rdram, g_sound_tick_countdown.address) - 1;
        write_u32(rdram, g_sound_tick_countdown.address, countdown);
        if (countdown == 0) {
            write_u32(rdram, g_sound_tick_countdown.address, mem_u32(rdram, g_sound_tick_blocks.address));
            run_engine_tick(rdram, ctx);
        }
    }
    build_block(rdram, ctx, mem_u32(rdram, g_sound_out_buffers.address + 4u * buffer_index));
}

// Renders the buffers from g_sound_frame_pos up to `limit` in ring order, at most
// g_sound_blocks_max of them; returns how many.
std::uint32_t render_played_buffers(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t limit) {
    const std::uint32_t count = mem_u16(rdram, g_sound_out_count.address);
    const std::uint32_t most = mem_u16(rdram, g_sound_blocks_max.address);
    std::uint32_t position = mem_u16(rdram, g_sound_frame_pos.address);
    std::uint32_t made = 0;
    // With 3 buffers, a position of 2 and a limit of 1, buffers 2 and 0 are rendered and the loop
    // stops at 1, which is still playing. If `most` ends the loop first, the stored position lies
    // short of the limit and the next call carries on from there.
    while (position != limit && made < most) {
        render_block(rdram, ctx, position);
        ++made;
        // Needs a ring of at least one buffer. The limit must be an index within the ring too, or
        // only `most` would end the loop.
        position = (position + 1) % count;
    }
    write_u16(rdram, g_sound_frame_pos.address, static_cast<std::uint16_t>(position));
    return made;
}

// Fills the one task record and hands it to the configured submit function. An empty list starts
// no task and leaves the pending flag alone, so a later wait returns at once. As the record is
// shared by all submissions, render_frame waits for the previous task before coming here.
void submit_task(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list, std::uint16_t count) {
    if (count == 0) return;
    const std::uint32_t task = g_sound_task.address;
    write_u32(rdram, task + SoundTask::kType, kSoundTaskType);
    write_u32(rdram, task + SoundTask::kFlags, 0);
    write_u32(rdram, task + SoundTask::kBootCode, kRspBootCode);
    write_u32(rdram, task + SoundTask::kBootCodeSize, kSoundMicrocodeBootSize);
    write_u32(rdram, task + SoundTask::kCode, kSoundMicrocode);
    write_u32(rdram, task + SoundTask::kCodeSize, kSoundMicrocodeSize);
    write_u32(rdram, task + SoundTask::kCodeData, kSoundMicrocodeData);
    write_u32(rdram, task + SoundTask::kCodeDataSize, kSoundMicrocodeDataSize);
    write_u32(rdram, task + SoundTask::kDataPointer, list);
    // The size is a number of block records, not of bytes.
    write_u32(rdram, task + SoundTask::kDataSize, count);
    sound_config_call(rdram, ctx, SoundEngineConfig::kSubmitTask, task);
    write_u8(rdram, g_sound_task_pending.address, 1);
}

// Submits whichever list select_list chose last, which in render_frame is not the one just filled.
void submit_current_list(std::uint8_t* rdram, GuestCpuContext* ctx) {
    submit_task(rdram, ctx, mem_u32(rdram, g_sound_list_current.address),
                mem_u16(rdram, mem_u32(rdram, g_sound_list_count_ptr.address)));
}

// The limit: the buffer before the one queued last, which the audio interface plays now.
std::uint16_t playing_buffer(const std::uint8_t* rdram) {
    const std::uint32_t queued = mem_u8(rdram, g_sound_out_index.address);
    // With 3 buffers, index 2 gives 1 and index 0 wraps round to 2.
    return static_cast<std::uint16_t>((queued == 0 ? mem_u16(rdram, g_sound_out_count.address) : queued) - 1);
}

// Steps 5 to 12 of a call; the lock's token is held.
void render_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t limit) {
    // There is no earlier position to render from yet, so this call only notes where playback
    // stands.
    if (mem_u16(rdram, g_sound_frame_pos.address) == kNoFramePosition) {
        write_u16(rdram, g_sound_frame_pos.address, limit);
        return;
    }
    // These transfers bring in the samples for the list submitted further down, and they must be
    // complete before the transfer list is reset for new requests.
    wait_for_dma_batch(rdram, ctx);
    reset_dma_list(rdram);
    const std::uint32_t copy_hook = mem_u32(rdram, g_sound_copy_hook.address);
    if (copy_hook != 0) sound_call_stored(rdram, ctx, copy_hook);
    age_header_cache(rdram);
    // Done even when no buffer was consumed. The list then stays empty and the next call submits
    // no task for it.
    begin_list(rdram);
    if (limit != mem_u16(rdram, g_sound_frame_pos.address)) {
        // Latched once per rendering call and before its first block, so the values are the
        // positions as they stood ahead of these blocks. A call that renders nothing leaves both
        // latched values alone.
        latch_positions(rdram);
        const std::uint32_t made = render_played_buffers(rdram, ctx, limit);
        // Started after the last block, so that one batch takes the requests of all of them.
        start_dma_batch(rdram, ctx);
        write_u16(rdram, g_sound_flush_countdown.address,
                  static_cast<std::uint16_t>(mem_u16(rdram, g_sound_flush_countdown.address) - made));
    }
    flush_stream_voices(rdram);
    // If the selection is 0, this call filled list 0 and list 1, filled by the call before, is
    // submitted. Storing 1 afterwards makes the next call fill list 1 and submit list 0.
    const std::uint32_t submitted = mem_u8(rdram, g_sound_list_select.address) ^ 1u;
    select_list(rdram, submitted);
    // submit_task rewrites the shared task record, so the task started from it earlier has to be
    // finished first.
    wait_for_sound_task(rdram, ctx);
    submit_current_list(rdram, ctx);
    write_u8(rdram, g_sound_list_select.address, static_cast<std::uint8_t>(submitted));
    if (sound_engine_started(rdram)) refill_stream_voices(rdram, ctx);
}

}  // namespace

// Goes through 64 bits so that counts above the signed 32-bit range survive: 3000000000.5 gives
// 3000000000. The sign is tested after truncation, so -0.5 gives 0 and only values of -1 or below
// give 0xFFFFFFFF.
std::uint32_t truncate_to_unsigned(double value) {
    const std::int64_t whole = runtime::guest_convert_to_s64(value, runtime::GuestRoundingMode::TowardZero);
    return whole < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
}

// The count of finished blocks is also the index of the next one. The result is a usable record
// only while the count is below g_sound_blocks_max.
std::uint32_t current_block_record(const std::uint8_t* rdram) {
    const std::uint32_t count = mem_u16(rdram, mem_u32(rdram, g_sound_list_count_ptr.address));
    return mem_u32(rdram, g_sound_list_current.address) + SoundBlockRecord::kSize * count;
}

// Allocates the voices, the two command lists and the microcode state, and sizes the lists by the
// output rate. All voices start idle, and free_synth_memory is the counterpart.
void allocate_synth_voices(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t voices, std::uint32_t rate) {
    write_u16(rdram, g_sound_synth_voices.address, voices);
    const std::uint32_t block = sound_allocate(rdram, ctx, SoundVoice::kSize * voices);
    write_u32(rdram, g_sound_voices_alloc.address, block);
    write_u32(rdram, g_sound_voices_ptr.address, block);
    // The first rendering call therefore fills list 0 and turns to list 1, whose count is set to 0
    // below, so it submits nothing.
    write_u8(rdram, g_sound_list_select.address, 0);
    for (std::uint32_t v = 0; v < voices; ++v) {
        const std::uint32_t voice = block + SoundVoice::kSize * v;
        write_u8(rdram, voice + SoundVoice::kState, 0);
        write_u8(rdram, voice + SoundVoice::kStopped, 0);
        // Stands for no entry so far; build_block reads this slot when a voice is stopped.
        write_u8(rdram, voice + SoundVoice::kEntrySlot, 255);
    }
    const bool long_ring = mem_u8(rdram, g_sound_long_ring.address) != 0;
    const float factor = runtime::mem_f32(rdram, long_ring ? kSoundBlocksFactorLong : kSoundBlocksFactor);
    const float per_second = long_ring ? 25.0f : 50.0f;
    // The number of 192-frame blocks in one fiftieth of a second, or one twenty-fifth for the long
    // ring, times a factor from memory. At a rate of 32000 and a factor of 1 this is 640 / 192 =
    // 3.33, cut to 3, and the extra one below makes 4; the long ring gives 6 and then 7.
    const std::uint32_t blocks = truncate_to_unsigned(static_cast<float>(rate) / per_second / 192.0f * factor);
    const std::uint16_t most = static_cast<std::uint16_t>(blocks + 1);
    write_u16(rdram, g_sound_blocks_max.address, most);
    for (std::uint32_t i = 0; i < 2; ++i) {
        write_u32(rdram, g_sound_lists.address + 4u * i, sound_allocate(rdram, ctx, SoundBlockRecord::kSize * most));
        write_u16(rdram, list_count_address(i), 0);
    }
    const std::uint32_t state = sound_allocate(rdram, ctx, kSoundSynthStateBytes);
    write_u32(rdram, g_sound_synth_state.address, state);
    sound_clear_memory(rdram, ctx, state, kSoundSynthStateBytes);
}

// Releases what allocate_synth_voices obtained. The pointers and the voice count keep their
// values, so no frame may be rendered afterwards until new memory has been allocated.
void free_synth_memory(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_lists.address));
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_lists.address + 4));
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_voices_alloc.address));
    sound_free(rdram, ctx, mem_u32(rdram, g_sound_synth_state.address));
}

// The flag tells whether a task is outstanding; without that test the configured wait would be
// called with nothing submitted. It is cleared only after the wait has returned.
void wait_for_sound_task(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_task_pending.address) == 0) return;
    sound_config_call(rdram, ctx, SoundEngineConfig::kWaitTask);
    sound_yield(rdram);
    write_u8(rdram, g_sound_task_pending.address, 0);
}

void sound_frame_routine(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t frame_hook = mem_u32(rdram, g_sound_frame_hook.address);
    // Runs before the token is taken, so the hook does not hold the sound lock.
    if (frame_hook != 0) sound_call_stored(rdram, ctx, frame_hook);
    take_sound_lock_token(rdram, ctx);
    // Read once and used for the whole call, so buffers consumed while it renders are left for the
    // next call.
    const std::uint16_t limit = playing_buffer(rdram);
    if (sound_engine_started(rdram)) GuestCall(rdram, ctx).call(routine::sound_emitters_update);
    render_frame(rdram, ctx, limit);
    // render_frame has an early return of its own, so the token is given back here, where both of
    // its paths meet.
    give_sound_lock_token(rdram, ctx);
}

void synth_voices_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    allocate_synth_voices(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1));
}

void synth_memory_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_synth_memory(rdram, ctx); }

void synth_list_begin(std::uint8_t* rdram, GuestCpuContext*) { begin_list(rdram); }

void synth_positions_latch(std::uint8_t* rdram, GuestCpuContext*) { latch_positions(rdram); }

void synth_block_render(std::uint8_t* rdram, GuestCpuContext* ctx) {
    render_block(rdram, ctx, arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 1);
}

void synth_block_build(std::uint8_t* rdram, GuestCpuContext* ctx) { build_block(rdram, ctx, arg_u32(rdram, ctx, 0)); }

void sound_task_wait(std::uint8_t* rdram, GuestCpuContext* ctx) { wait_for_sound_task(rdram, ctx); }

void sound_task_submit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The count is cut to 16 bits before submit_task tests it for zero.
    submit_task(rdram, ctx, arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void sound_task_submit_current(std::uint8_t* rdram, GuestCpuContext* ctx) { submit_current_list(rdram, ctx); }

namespace {

// Pairs each routine symbol with the function of the same name above. A guest routine added to
// this group needs a row here as well.
constexpr runtime::GuestFunctionRow kAudioFrameRows[] = {
    {routine::synth_voices_alloc, synth_voices_alloc, 0},
    {routine::synth_memory_free, synth_memory_free, 0},
    {routine::sound_task_wait, sound_task_wait, 0},
    {routine::sound_task_submit, sound_task_submit, 0},
    {routine::sound_task_submit_current, sound_task_submit_current, 0},
    {routine::synth_list_begin, synth_list_begin, 0},
    {routine::synth_block_build, synth_block_build, 0},
    {routine::synth_positions_latch, synth_positions_latch, 0},
    {routine::synth_block_render, synth_block_render, 0},
    {routine::sound_frame_routine, sound_frame_routine, 0},
};

}  // namespace

runtime::GuestFunctionRows audio_frame_rows() { return kAudioFrameRows; }

}  // namespace game
