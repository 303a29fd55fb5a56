// The stream player. A recording's compressed data comes from the cartridge in 1024-byte
// chunks through the engine's copy requests into a 4096-byte ring per stream; the service,
// run first by every audio frame, takes a finished chunk, asks for the next one when the ring
// has room, and decodes a few 160-sample blocks into the PCM ring. Once the ring is nearly
// full (prefilled) a stream voice starts playing it; the voice's callback counts what has
// been played, which makes room for more blocks. After the last block the ring drains, then
// the voice stops and the slot is freed over a few frames.
//
// A stream slot's state: 0 free, 1 starting (prefill, no voice), 2 playing, 3 stopping. The
// fill state: 0 no source, 1 prefill, 2 prefilled, 3 running, 4 ended.
#include "game/sound/stream_player.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/sound/stream_decoder.h"
#include "game/sound/stream_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using S = SoundStream;

// The code relies on there being two: assign_handle finds the other slot with slot ^ 1, and the
// guest entry points mask a slot number with 1.
constexpr std::uint32_t kSlots = 2;
// Flag bit given at system start. When set, the PCM buffers are allocated once there and reused,
// and release_buffer leaves them alone.
constexpr std::uint32_t kPreallocated = 1;
// What play() would allocate at 16000 samples per second: 4320 samples of two bytes plus 8.
constexpr std::uint32_t kPreallocatedBytes = 8648;
constexpr std::uint32_t kBlockSamples = 160;
constexpr std::uint32_t kBlockBytes = 2 * kBlockSamples;
// The first three ring words are the stream's header, so the coded blocks begin at bit 96.
constexpr std::uint32_t kStartBitPosition = 96;
constexpr std::uint32_t kWordsPerChunk = 256;
// A new chunk is asked for while at most 3072 bytes are held, which leaves 1024 of the 4096 free
// for it.
constexpr std::uint32_t kRingRoom = 3073;
// The amount held is a multiple of 4, so this test passes from 40 bytes on. That covers the
// largest read: up to 31 bits already used in the first word, an 8-bit run header and a 260-bit
// frame come to 299 bits, under the 320 available.
constexpr std::uint32_t kWholeBlockBytes = 37;
constexpr std::uint32_t kStartBudget = 2;
// Traced in count_down_stop, one step for each service pass: 4, 3, 2 (voice stopped), 1, 0 (buffer
// released, slot free).
constexpr std::uint8_t kStopCountdown = 4;
constexpr std::uint8_t kVoiceStopAt = 2;
constexpr std::int32_t kNoVoice = -1;
// A bank entry holds a 24-bit offset with flags above it. An entry at or above this value plays at
// 16000 by default, otherwise at 8000.
constexpr std::uint32_t kSixteenKilohertz = 0x01000000u;

enum SlotState : std::uint8_t { kFree = 0, kStarting = 1, kPlaying = 2, kStopping = 3 };
enum FillState : std::uint8_t { kNoSource = 0, kPrefill = 1, kPrefilled = 2, kRunning = 3, kEnded = 4 };

std::uint32_t slot_record(std::uint32_t slot) { return g_sound_streams.address + S::kSize * slot; }
bool started(const std::uint8_t* rdram) { return mem_u8(rdram, g_sound_stream_started.address) != 0; }
bool preallocated(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_sound_stream_flags.address) & kPreallocated) != 0;
}
std::uint8_t slot_state(const std::uint8_t* rdram, std::uint32_t record) {
    return mem_u8(rdram, record + S::kSlotState);
}
std::uint8_t fill_state(const std::uint8_t* rdram, std::uint32_t record) {
    return mem_u8(rdram, record + S::kFillState);
}

// The lock is a one-entry queue holding a single message: taking it receives the message, giving
// it back sends it again. It does not nest, so code that runs under the lock must not take it a
// second time.
void take_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_receive(rdram, ctx, g_sound_stream_lock.address, 0, true);
}
void give_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_send(rdram, ctx, g_sound_stream_lock.address, 0, false);
}

// In preallocated mode the buffer belongs to the system and is freed by sound_stream_system_stop;
// otherwise it belongs to the stream and goes back here.
void release_buffer(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    if (!preallocated(rdram)) sound_free(rdram, ctx, mem_u32(rdram, record + S::kBuffer));
}

void reset_stream(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t rom,
                  std::uint32_t buffer, std::uint32_t capacity, std::uint32_t dma) {
    runtime::fill_guest(rdram, record + S::kDecoder, 0, SoundStreamDecoder::kSize);
    // The smallest lag the decoder accepts. Left at the cleared zero, a first frame without a
    // valid lag would read the very sample being written.
    write_u16(rdram, record + SoundStreamDecoder::kLag, 40);
    write_u32(rdram, record + S::kDma, dma);
    write_u32(rdram, record + S::kRom, rom);
    write_u32(rdram, record + S::kRing, buffer);
    write_u32(rdram, record + S::kCapacity, capacity);
    write_u32(rdram, record + S::kDrain, 0);
    // One entry is enough because kDmaPending allows one copy at a time.
    sound_create_queue(rdram, ctx, record + S::kDmaQueue, record + S::kDmaQueueBuffer, 1);
    // Without a source and a copy routine the stream stays at kNoSource, where request_chunk asks
    // for nothing.
    write_u8(rdram, record + S::kFillState, rom != 0 && dma != 0 ? kPrefill : kNoSource);
    write_u8(rdram, record + S::kDmaPending, 0);
    write_u16(rdram, record + S::kHeaderLow, 0);
    write_u32(rdram, record + S::kWordsLeft, 0);
    write_u16(rdram, record + S::kBlocksLeft, 0);
    // All five are running totals that are never wrapped to a ring. Ring positions and fill levels
    // are worked out from them, so they have to start together at zero.
    for (std::uint32_t field :
         {S::kBitPosition, S::kConsumedBytes, S::kFetchedBytes, S::kWrittenSamples, S::kConsumedSamples}) {
        write_u32(rdram, record + field, 0);
    }
    write_u8(rdram, record + S::kBudget, kStartBudget);
}

// Doubles whatever budget is there, so it should follow a reset once: 2 becomes 4, and a second
// call would make it 8.
void adjust_budget(std::uint8_t* rdram, std::uint32_t record) {
    if (mem_u8(rdram, g_sound_long_ring.address) == 0) return;
    write_u8(rdram, record + S::kBudget, static_cast<std::uint8_t>(mem_u8(rdram, record + S::kBudget) * 2));
}

std::int32_t find_handle(const std::uint8_t* rdram, std::uint32_t handle) {
    for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
        const std::uint32_t record = slot_record(slot);
        // Free slots are skipped because their handle field still holds the last stream's handle.
        if (slot_state(rdram, record) != kFree && mem_u32(rdram, record + S::kHandle) == handle) {
            return static_cast<std::int32_t>(slot);
        }
    }
    return -1;
}

// Skips 0xFFFFFFFF, which as a signed result is the -1 that play() returns on failure: after
// 0xFFFFFFFE comes 0.
std::uint32_t next_handle(std::uint32_t handle) { return handle + 1u == 0xFFFFFFFFu ? 0 : handle + 1u; }

std::uint32_t assign_handle(std::uint8_t* rdram, std::uint32_t slot) {
    const std::uint32_t other = slot_record(slot ^ 1u);
    std::uint32_t candidate = mem_u32(rdram, g_sound_stream_handle_next.address);
    // A handle may not match that of the other live slot. Since only one other slot exists, the
    // loop steps at most once.
    while (slot_state(rdram, other) != kFree && mem_u32(rdram, other + S::kHandle) == candidate) {
        candidate = next_handle(candidate);
        write_u32(rdram, g_sound_stream_handle_next.address, candidate);
    }
    write_u32(rdram, slot_record(slot) + S::kHandle, candidate);
    write_u32(rdram, g_sound_stream_handle_next.address, next_handle(candidate));
    return candidate;
}

void stop_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    const std::uint32_t record = slot_record(slot);
    switch (slot_state(rdram, record)) {
        // No voice exists yet, so there is nothing to fade out and the slot is freed at once.
        case kStarting:
            write_u8(rdram, record + S::kSlotState, kFree);
            release_buffer(rdram, ctx, record);
            break;
        case kPlaying:
            take_lock(rdram, ctx);
            // Ending the fill stops further chunk requests, and consume() counts nothing from here
            // on. The voice is stopped later by the countdown in the service.
            write_u8(rdram, record + S::kFillState, kEnded);
            write_u8(rdram, record + S::kSlotState, kStopping);
            write_u8(rdram, record + S::kStopCountdown, kStopCountdown);
            give_lock(rdram, ctx);
            break;
        // A slot that is free or already stopping is left alone, so a repeated stop does not
        // restart the countdown.
        default:
            break;
    }
}

// --- Fill ---

std::uint32_t counter(const std::uint8_t* rdram, std::uint32_t record, std::uint32_t field) {
    return mem_u32(rdram, record + field);
}
void add_to(std::uint8_t* rdram, std::uint32_t record, std::uint32_t field, std::uint32_t amount) {
    write_u32(rdram, record + field, mem_u32(rdram, record + field) + amount);
}

void take_finished_chunk(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    if (mem_u8(rdram, record + S::kDmaPending) == 0) return;
    // Polls without waiting; a non-zero result means the copy has not reported yet, and a later
    // pass tries again.
    if (sound_receive(rdram, ctx, record + S::kDmaQueue, 0, false) != 0) return;
    // Runs for the first chunk alone, which is why it comes before kFetchedBytes is raised. The
    // header gives the block count in the upper half of word 1 and the length in words in the low
    // 24 bits of word 2.
    if (counter(rdram, record, S::kFetchedBytes) == 0) {
        const std::uint32_t word1 = mem_u32(rdram, record + S::kCoded + 4);
        write_u16(rdram, record + S::kBlocksLeft, static_cast<std::uint16_t>(word1 >> 16));
        write_u16(rdram, record + S::kHeaderLow, static_cast<std::uint16_t>(word1));
        write_u32(rdram, record + S::kWordsLeft, mem_u32(rdram, record + S::kCoded + 8) & 0xFFFFFFu);
        write_u32(rdram, record + S::kBitPosition, kStartBitPosition);
    }
    // Counts a full chunk even when the last copy was shorter. This keeps the total a multiple of
    // 1024, on which the ring placement depends.
    add_to(rdram, record, S::kFetchedBytes, S::kChunkBytes);
    const std::uint32_t words = counter(rdram, record, S::kWordsLeft);
    // Held at zero on the last chunk: 300 words left become 44, then 0.
    write_u32(rdram, record + S::kWordsLeft, words > kWordsPerChunk ? words - kWordsPerChunk : 0);
    write_u8(rdram, record + S::kDmaPending, 0);
}

void request_chunk(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    const std::uint8_t fill = fill_state(rdram, record);
    if (mem_u8(rdram, record + S::kDmaPending) != 0 || fill < kPrefill || fill > kRunning) return;
    const std::uint32_t fetched = counter(rdram, record, S::kFetchedBytes);
    // An unsigned difference of two running totals, so it stays right even if they pass 2^32.
    if (fetched - counter(rdram, record, S::kConsumedBytes) >= kRingRoom) return;
    const std::uint32_t words = counter(rdram, record, S::kWordsLeft);
    // The length is unknown until the header arrives, so the first request is a full chunk. Later
    // ones are cut to what is left: 44 words ask for 176 bytes, and 0 words means the whole
    // recording has been requested.
    const std::uint32_t length = fetched == 0 || words > kWordsPerChunk ? S::kChunkBytes : words * 4u;
    if (length == 0) return;
    // Set before the call and cleared by take_finished_chunk, so no second copy can start while
    // this one's message is outstanding.
    write_u8(rdram, record + S::kDmaPending, 1);
    // The arguments are source, destination, length and the queue to notify. The mask wraps the
    // destination into the 4096-byte ring: with 5120 bytes fetched the offset is 1024.
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, record + S::kRom) + fetched)
        .u32(record + S::kCoded + (fetched & 0xFF8u))
        .u32(length)
        .u32(record + S::kDmaQueue)
        .call(mem_u32(rdram, record + S::kDma));
}

bool room_for_block(const std::uint8_t* rdram, std::uint32_t record) {
    // The strict comparison keeps the ring from ever being completely full: after one more block
    // at most capacity - 1 samples are waiting.
    return counter(rdram, record, S::kWrittenSamples) - counter(rdram, record, S::kConsumedSamples) <
           counter(rdram, record, S::kCapacity) - kBlockSamples;
}

std::uint32_t next_block_address(const std::uint8_t* rdram, std::uint32_t record) {
    const std::uint32_t capacity = counter(rdram, record, S::kCapacity);
    const std::uint32_t written = counter(rdram, record, S::kWrittenSamples);
    // Two bytes a sample. play() makes the capacity a multiple of 160, so a block written in steps
    // of 160 ends at the ring's edge at the latest and does not need splitting.
    return counter(rdram, record, S::kRing) + 2u * (capacity == 0 ? 0 : written % capacity);
}

void decode_blocks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint8_t& budget) {
    // Stops for lack of PCM room, coded data or budget. The budget bounds the decoding work of one
    // pass, so a prefill spreads over several audio frames.
    while (room_for_block(rdram, record) &&
           (fill_state(rdram, record) == kPrefill || mem_u16(rdram, record + S::kBlocksLeft) != 0) &&
           counter(rdram, record, S::kFetchedBytes) - counter(rdram, record, S::kConsumedBytes) >= kWholeBlockBytes &&
           budget > 0) {
        decode_stream_block(rdram, ctx, record, next_block_address(rdram, record));
        // Rounded down to a whole word, because the reader may have used only part of the current
        // one and a new chunk must not overwrite it. Bit position 370 is byte 46, so 44 bytes
        // count as consumed.
        write_u32(rdram, record + S::kConsumedBytes, (counter(rdram, record, S::kBitPosition) >> 3) & ~3u);
        add_to(rdram, record, S::kWrittenSamples, kBlockSamples);
        const auto left = static_cast<std::uint16_t>(mem_u16(rdram, record + S::kBlocksLeft) - 1);
        write_u16(rdram, record + S::kBlocksLeft, left);
        // The last block has been decoded, but the ring still holds sound. One full capacity of
        // playback is an upper bound on it, and consume() counts that down before ending the
        // stream.
        if (left == 0) write_u32(rdram, record + S::kDrain, counter(rdram, record, S::kCapacity));
        --budget;
    }
}

void fill_silence(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint8_t& budget) {
    const std::uint8_t fill = fill_state(rdram, record);
    // Silence follows the last real block. The voice keeps looping over the ring, so without it
    // old samples would be heard again while the ring drains.
    if ((fill != kRunning && fill != kEnded) || mem_u16(rdram, record + S::kBlocksLeft) != 0) return;
    // Uses what decode_blocks left of the shared budget, so both together stay within one pass's
    // limit.
    while (room_for_block(rdram, record) && budget > 0) {
        sound_clear_memory(rdram, ctx, next_block_address(rdram, record), kBlockBytes);
        add_to(rdram, record, S::kWrittenSamples, kBlockSamples);
        --budget;
    }
}

void fill_stream(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    // Taking the finished chunk first clears the pending flag, so the next request can go out in
    // the same pass, and the new data is ready for decoding just below.
    take_finished_chunk(rdram, ctx, record);
    request_chunk(rdram, ctx, record);
    std::uint8_t budget = mem_u8(rdram, record + S::kBudget);
    decode_blocks(rdram, ctx, record, budget);
    fill_silence(rdram, ctx, record, budget);
    // Prefill ends two blocks short of the capacity. With 4320 samples that is 4000, or 25 blocks,
    // which room_for_block still allows to be reached.
    if (fill_state(rdram, record) == kPrefill &&
        counter(rdram, record, S::kWrittenSamples) - counter(rdram, record, S::kConsumedSamples) >=
            counter(rdram, record, S::kCapacity) - 2 * kBlockSamples) {
        write_u8(rdram, record + S::kFillState, kPrefilled);
    }
}

// --- Service ---

void start_voice_for(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, std::uint32_t record) {
    if (fill_state(rdram, record) != kPrefilled) return;
    const float rate = static_cast<float>(mem_u32(rdram, record + S::kRate));
    // Seconds of sound in the blocks not yet decoded: 500 blocks at 16000 samples per second give
    // 5.0.
    runtime::write_f32(rdram, record + S::kLength,
                       160.0f * static_cast<float>(mem_u16(rdram, record + S::kBlocksLeft)) / rate);
    write_u32(rdram, record + S::kPlayed, 0);
    write_u8(rdram, record + S::kSlotState, kPlaying);
    // Set before the voice starts, because consume() ignores a stream that is not running.
    write_u8(rdram, record + S::kFillState, kRunning);
    // The slot number goes along as the last argument and comes back to
    // sound_stream_voice_callback as its fifth, which is how the callback finds its record.
    const auto voice = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                     .u32(mem_u8(rdram, record + S::kPriority))
                                                     .u32(mem_u32(rdram, record + S::kRing))
                                                     .u32(mem_u32(rdram, record + S::kCapacity))
                                                     .u32(mem_u32(rdram, record + S::kRate))
                                                     .u32(mem_u8(rdram, record + S::kMix1))
                                                     .u32(mem_u8(rdram, record + S::kMix2))
                                                     .u32(mem_u8(rdram, record + S::kMix3))
                                                     .u32(mem_u8(rdram, record + S::kMix4))
                                                     .u32(routine::sound_stream_voice_callback)
                                                     .u32(slot)
                                                     .call(sound_stream_voice_start));
    write_u32(rdram, record + S::kVoice, static_cast<std::uint32_t>(voice));
    // Without a voice the start is undone: the buffer is released and the slot becomes free again,
    // so the handle already given out stops being found.
    if (voice != kNoVoice) return;
    write_u8(rdram, record + S::kFillState, kEnded);
    release_buffer(rdram, ctx, record);
    write_u8(rdram, record + S::kSlotState, kFree);
}

void count_down_stop(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    const std::uint8_t countdown = mem_u8(rdram, record + S::kStopCountdown);
    // The last step. The voice was stopped two passes earlier, which leaves time before the ring
    // it played from is freed.
    if (countdown == 0) {
        release_buffer(rdram, ctx, record);
        write_u8(rdram, record + S::kSlotState, kFree);
        return;
    }
    if (countdown == kVoiceStopAt) {
        GuestCall(rdram, ctx).u32(mem_u32(rdram, record + S::kVoice)).call(sound_stream_voice_stop);
        // Marks the voice as gone, so a later mix change does not reach for it.
        write_u32(rdram, record + S::kVoice, static_cast<std::uint32_t>(kNoVoice));
    }
    write_u8(rdram, record + S::kStopCountdown, static_cast<std::uint8_t>(countdown - 1));
}

void serve(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!started(rdram)) return;
    // Held over both slots, so the helpers called in the loop do not take it themselves.
    take_lock(rdram, ctx);
    for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
        const std::uint32_t record = slot_record(slot);
        if (slot_state(rdram, record) == kFree) continue;
        fill_stream(rdram, ctx, record);
        // The state is read after the fill. A prefill completed in this pass therefore starts its
        // voice at once, without waiting for the next audio frame.
        switch (slot_state(rdram, record)) {
            case kStarting:
                start_voice_for(rdram, ctx, slot, record);
                break;
            case kPlaying:
                // Reached when consume() has drained the ring. Here the normal end joins the same
                // countdown that stop_slot starts.
                if (fill_state(rdram, record) == kEnded) {
                    write_u8(rdram, record + S::kSlotState, kStopping);
                    write_u8(rdram, record + S::kStopCountdown, kStopCountdown);
                }
                break;
            case kStopping:
                count_down_stop(rdram, ctx, record);
                break;
            default:
                break;
        }
    }
    give_lock(rdram, ctx);
}

std::uint32_t consume(std::uint8_t* rdram, std::uint32_t record, std::uint32_t samples) {
    // Playback is counted while the stream is running. After a stop the voice may still report
    // samples, and these are ignored.
    if (fill_state(rdram, record) != kRunning) return 0;
    const auto drain = static_cast<std::int32_t>(mem_u32(rdram, record + S::kDrain));
    // Non-zero only after the last block was decoded. A drain of 4320 with 320 samples played
    // leaves 4000; when nothing is left, the stream ends and the service sees it on its next pass.
    if (drain > 0) {
        const std::int32_t left = drain - static_cast<std::int32_t>(samples);
        if (left <= 0) {
            write_u8(rdram, record + S::kFillState, kEnded);
            write_u32(rdram, record + S::kDrain, 0);
        } else {
            write_u32(rdram, record + S::kDrain, static_cast<std::uint32_t>(left));
        }
    }
    const std::uint32_t available =
        counter(rdram, record, S::kWrittenSamples) - counter(rdram, record, S::kConsumedSamples);
    // Limited to what was written, so the consumed total cannot overtake it. Otherwise the
    // unsigned difference in room_for_block would become huge and block the fill.
    const std::uint32_t taken = samples < available ? samples : available;
    add_to(rdram, record, S::kConsumedSamples, taken);
    return taken;
}

// --- Bank ---

void forget_bank(std::uint8_t* rdram) {
    write_u32(rdram, g_sound_stream_bank_table.address, 0);
    // With a count of zero play() rejects every index, so no stale table is read.
    write_u32(rdram, g_sound_stream_bank_count.address, 0);
}

bool open_rom_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bank) {
    const std::uint32_t source = sound_config_call(rdram, ctx, SoundEngineConfig::kResolveAddress, bank);
    write_u32(rdram, g_sound_stream_bank_source.address, source);
    write_u32(rdram, g_sound_stream_bank_base.address, source);
    // The copy delivers to guest memory, so the count needs a small guest buffer of its own. It
    // has to be fetched first because it sets the size of the table.
    const std::uint32_t word = sound_allocate(rdram, ctx, 4);
    if (word == 0) return false;
    GuestCall(rdram, ctx).u32(word).u32(source).u32(4).call(sound_copy_request_wait);
    const std::uint32_t count = mem_u32(rdram, word);
    sound_free(rdram, ctx, word);
    const std::uint32_t table = sound_allocate(rdram, ctx, count * 4u);
    if (table == 0) return false;
    // The table of entries follows the count word directly.
    GuestCall(rdram, ctx).u32(table).u32(source + 4).u32(count * 4u).call(sound_copy_request_wait);
    write_u32(rdram, g_sound_stream_bank_table.address, table);
    write_u32(rdram, g_sound_stream_bank_count.address, count);
    // This table was allocated here, so release_owned_bank has to free it later.
    write_u8(rdram, g_sound_stream_bank_owned.address, 1);
    return true;
}

bool open_ram_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bank, std::uint32_t data) {
    const std::uint32_t count = sound_ram_holds(bank, 4) ? mem_u32(rdram, bank) : 0;
    // The count is bounded before it is multiplied by 4, so the product cannot overflow 32 bits
    // and pass the range test as a small number.
    if (!sound_ram_holds(bank, 4) || count > runtime::kGuestRamSize / 4 || !sound_ram_holds(bank + 4, 4u * count)) {
        record_sound_data_fault("stream bank past the end of RAM", bank);
        return false;
    }
    write_u32(rdram, g_sound_stream_bank_source.address, bank);
    write_u32(rdram, g_sound_stream_bank_base.address,
              sound_config_call(rdram, ctx, SoundEngineConfig::kResolveAddress, data));
    // Points into the bank itself, so there is no copy: the bank must stay in place while it is
    // open, and the owned flag is cleared to keep the table from being freed.
    write_u32(rdram, g_sound_stream_bank_table.address, bank + 4);
    write_u32(rdram, g_sound_stream_bank_count.address, count);
    write_u8(rdram, g_sound_stream_bank_owned.address, 0);
    return true;
}

void release_owned_bank(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t table = mem_u32(rdram, g_sound_stream_bank_table.address);
    // Frees the table but leaves its address in place; sound_stream_bank_open clears it straight
    // afterwards with forget_bank.
    if (table != 0 && mem_u8(rdram, g_sound_stream_bank_owned.address) != 0) sound_free(rdram, ctx, table);
}

// --- Play ---

std::uint32_t ring_capacity(std::uint32_t rate) {
    // The ring holds 8/30 of a second. At 8000 samples per second that is 2133, rounded up to
    // 2240; at 16000 it is 4266, rounded up to 4320.
    const std::uint32_t samples = rate * 8u / 30u;
    return (samples + kBlockSamples - 1) / kBlockSamples * kBlockSamples;
}

struct PlayArguments {
    std::uint32_t index;
    std::uint32_t rate;
    std::uint32_t priority;
    std::uint32_t mix[4];
};

std::int32_t play(std::uint8_t* rdram, GuestCpuContext* ctx, const PlayArguments& a) {
    // Also covers the case where no bank is open, since the count is then zero.
    if (!started(rdram) || a.index >= mem_u32(rdram, g_sound_stream_bank_count.address)) return -1;
    std::uint32_t slot = 0;
    while (slot < kSlots && slot_state(rdram, slot_record(slot)) != kFree) ++slot;
    if (slot == kSlots) return -1;
    const std::uint32_t record = slot_record(slot);
    sound_create_queue(rdram, ctx, record + S::kSecondQueue, record + S::kSecondQueueBuffer, 2);
    const std::uint32_t entry = mem_u32(rdram, mem_u32(rdram, g_sound_stream_bank_table.address) + 4u * a.index);
    // A rate of zero asks for the recording's default, taken from the entry's upper bits.
    const std::uint32_t rate = a.rate != 0 ? a.rate : (entry >= kSixteenKilohertz ? 16000u : 8000u);
    const std::uint32_t capacity = ring_capacity(rate);
    write_u8(rdram, record + S::kPriority, static_cast<std::uint8_t>(a.priority));
    write_u32(rdram, record + S::kRate, rate);
    write_u8(rdram, record + S::kMix1, static_cast<std::uint8_t>(a.mix[0]));
    write_u8(rdram, record + S::kMix2, static_cast<std::uint8_t>(a.mix[1]));
    write_u8(rdram, record + S::kMix3, static_cast<std::uint8_t>(a.mix[2]));
    write_u8(rdram, record + S::kMix4, static_cast<std::uint8_t>(a.mix[3]));
    write_u32(rdram, record + S::kBufferCapacity, capacity);
    const std::uint32_t buffer = preallocated(rdram) ? mem_u32(rdram, g_sound_stream_buffers.address + 4u * slot)
                                                     : sound_allocate(rdram, ctx, 2u * capacity + 8u);
    write_u32(rdram, record + S::kBuffer, buffer);
    // The slot is still marked free at this point, so returning early leaves nothing to undo.
    if (buffer == 0) return -1;
    // The service walks the slots under the same lock, so it cannot see a half-reset record.
    take_lock(rdram, ctx);
    // The low 24 bits are the recording's offset from the bank's data base.
    const std::uint32_t rom = mem_u32(rdram, g_sound_stream_bank_base.address) + (entry & 0xFFFFFFu);
    reset_stream(rdram, ctx, record, rom, buffer, capacity, routine::sound_stream_dma_default);
    adjust_budget(rdram, record);
    write_u32(rdram, record + S::kVoice, static_cast<std::uint32_t>(kNoVoice));
    // Written last, because any state other than free makes the service work on the record.
    write_u8(rdram, record + S::kSlotState, kStarting);
    give_lock(rdram, ctx);
    return static_cast<std::int32_t>(assign_handle(rdram, slot));
}

std::int32_t slot_of_handle_arg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return started(rdram) ? find_handle(rdram, arg_u32(rdram, ctx, 0)) : -1;
}

}  // namespace

void sound_stream_system_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_sound_stream_flags.address, arg_u32(rdram, ctx, 0));
    write_u32(rdram, g_sound_stream_bank_table.address, 0);
    // The records are set up with no source, so they hold valid empty queues and counters before
    // the first play.
    for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
        const std::uint32_t record = slot_record(slot);
        reset_stream(rdram, ctx, record, 0, 0, 0, 0);
        adjust_budget(rdram, record);
        write_u8(rdram, record + S::kSlotState, kFree);
    }
    sound_create_queue(rdram, ctx, g_sound_stream_lock.address, g_sound_stream_lock_buffer.address, 1);
    // A new queue is empty, which means locked. Sending one message makes the first take succeed.
    give_lock(rdram, ctx);
    if (preallocated(rdram)) {
        for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
            write_u32(rdram, g_sound_stream_buffers.address + 4u * slot,
                      sound_allocate(rdram, ctx, kPreallocatedBytes));
        }
    }
    // The hook and the started flag come after the lock and buffers they depend on. Until the flag
    // is set, serve() returns without touching anything.
    write_u32(rdram, g_sound_frame_hook.address, routine::sound_stream_service);
    write_u8(rdram, g_sound_stream_started.address, 1);
    write_u32(rdram, g_sound_stream_handle_next.address, 0);
}

void sound_stream_system_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_slot(rdram, ctx, 0);
    stop_slot(rdram, ctx, 1);
    // The countdowns advance in the service, so the started flag and the frame hook have to stay
    // in place until both slots are free.
    GuestCall(rdram, ctx).call(sound_stream_wait_idle);
    write_u8(rdram, g_sound_stream_started.address, 0);
    // The hooks are removed under the sound engine's own lock, not the stream lock.
    take_sound_lock(rdram, ctx);
    write_u32(rdram, g_sound_frame_hook.address, 0);
    write_u32(rdram, g_sound_copy_hook.address, 0);
    give_sound_lock(rdram, ctx);
    // Bank and buffers go last, when no stream can still be reading them.
    release_owned_bank(rdram, ctx);
    if (preallocated(rdram)) {
        sound_free(rdram, ctx, mem_u32(rdram, g_sound_stream_buffers.address));
        sound_free(rdram, ctx, mem_u32(rdram, g_sound_stream_buffers.address + 4));
    }
}

void sound_stream_bank_open(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!started(rdram)) {
        runtime::return_u32(ctx, 0);
        return;
    }
    const std::uint32_t bank = arg_u32(rdram, ctx, 0);
    const std::uint32_t data = arg_u32(rdram, ctx, 1);
    // The old bank goes before the new one is tried, so a failed open leaves no bank at all.
    release_owned_bank(rdram, ctx);
    forget_bank(rdram);
    // An address whose top four bits are 8 is a RAM address; anything else is resolved and copied
    // in from the cartridge.
    const bool opened = (bank >> 28) != 8 ? open_rom_bank(rdram, ctx, bank) : open_ram_bank(rdram, ctx, bank, data);
    if (!opened) forget_bank(rdram);
    runtime::return_u32(ctx, opened ? 1 : 0);
}

void sound_stream_play(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const PlayArguments arguments{arg_u32(rdram, ctx, 0),
                                  arg_u32(rdram, ctx, 1),
                                  arg_u32(rdram, ctx, 2) & 0xFFu,
                                  {arg_u32(rdram, ctx, 3) & 0xFFu, arg_u32(rdram, ctx, 4) & 0xFFu,
                                   arg_u32(rdram, ctx, 5) & 0xFFu, arg_u32(rdram, ctx, 6) & 0xFFu}};
    runtime::return_s32(ctx, play(rdram, ctx, arguments));
}

void sound_stream_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t slot = slot_of_handle_arg(rdram, ctx);
    // The result is 1 once the handle is found, even if the slot was already stopping.
    if (slot >= 0) stop_slot(rdram, ctx, static_cast<std::uint32_t>(slot));
    runtime::return_u32(ctx, slot >= 0 ? 1 : 0);
}

void sound_stream_is_active(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // A stopping stream still counts as active until its countdown has freed the slot.
    runtime::return_u32(ctx, slot_of_handle_arg(rdram, ctx) >= 0 ? 1 : 0);
}

void sound_stream_set_mix(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t slot = slot_of_handle_arg(rdram, ctx);
    if (slot < 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    const std::uint32_t record = slot_record(static_cast<std::uint32_t>(slot));
    const std::uint32_t m1 = arg_u32(rdram, ctx, 1) & 0xFFu;
    const std::uint32_t m2 = arg_u32(rdram, ctx, 2) & 0xFFu;
    const std::uint32_t m3 = arg_u32(rdram, ctx, 3) & 0xFFu;
    const std::uint32_t m4 = arg_u32(rdram, ctx, 4) & 0xFFu;
    take_lock(rdram, ctx);
    const auto voice = static_cast<std::int32_t>(mem_u32(rdram, record + S::kVoice));
    // During prefill there is no voice yet, so the call is skipped.
    if (voice != kNoVoice)
        GuestCall(rdram, ctx).s32(voice).u32(m1).u32(m2).u32(m3).u32(m4).call(sound_stream_voice_set_mix);
    write_u8(rdram, record + S::kMix2, static_cast<std::uint8_t>(m2));
    write_u8(rdram, record + S::kMix3, static_cast<std::uint8_t>(m3));
    write_u8(rdram, record + S::kMix1, static_cast<std::uint8_t>(m1));
    give_lock(rdram, ctx);
    runtime::return_u32(ctx, 1);
}

void sound_stream_get_position(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    const std::uint32_t length_out = arg_u32(rdram, ctx, 1);
    // A failed play returns this value and next_handle never produces it, so it is treated as no
    // stream.
    const std::int32_t slot = handle == 0xFFFFFFFFu ? -1 : slot_of_handle_arg(rdram, ctx);
    if (slot < 0) {
        // On this path the caller's length is not written.
        runtime::return_f32(ctx, 0.0f);
        return;
    }
    const std::uint32_t record = slot_record(static_cast<std::uint32_t>(slot));
    take_lock(rdram, ctx);
    float position = 0.0f;
    // Starting and stopping streams report position 0.
    if (slot_state(rdram, record) == kPlaying) {
        position = static_cast<float>(mem_u32(rdram, record + S::kPlayed)) /
                   static_cast<float>(mem_u32(rdram, record + S::kRate));
    }
    // The length is a float copied as its raw bits.
    write_u32(rdram, length_out, mem_u32(rdram, record + S::kLength));
    give_lock(rdram, ctx);
    runtime::return_f32(ctx, position);
}

void sound_stream_budget_adjust(std::uint8_t* rdram, GuestCpuContext* ctx) {
    adjust_budget(rdram, arg_u32(rdram, ctx, 0));
}

void sound_stream_voice_callback(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 4);
    // A report can arrive after shutdown or with an unknown slot; it is then ignored and still
    // answered with 0.
    if (started(rdram) && slot < kSlots) {
        const std::uint32_t record = slot_record(slot);
        const std::uint32_t samples = arg_u32(rdram, ctx, 1) + arg_u32(rdram, ctx, 3);
        consume(rdram, record, samples);
        // Adds everything the voice reported, including samples that consume() did not count
        // because the ring held fewer.
        add_to(rdram, record, S::kPlayed, samples);
    }
    runtime::return_u32(ctx, 0);
}

void sound_stream_dma_default(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t queue = arg_u32(rdram, ctx, 3);
    // The stream passes source before destination; the copy request takes the destination first.
    post_copy_request(rdram, ctx, arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 2));
    // This message is what take_finished_chunk polls for, so a replacement copy routine has to
    // send one too.
    sound_send(rdram, ctx, queue, 0, true);
}

void sound_stream_lock_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_create_queue(rdram, ctx, g_sound_stream_lock.address, g_sound_stream_lock_buffer.address, 1);
    give_lock(rdram, ctx);
}

void sound_stream_lock_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_lock(rdram, ctx);
    runtime::return_u32(ctx, 0);
}

void sound_stream_lock_give(std::uint8_t* rdram, GuestCpuContext* ctx) { give_lock(rdram, ctx); }

void sound_stream_service_lock_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_lock(rdram, ctx);
    // The service variants work on the same lock as the plain ones, so holding either excludes the
    // other.
    runtime::return_u32(ctx, 0);
}

void sound_stream_service_lock_give(std::uint8_t* rdram, GuestCpuContext* ctx) { give_lock(rdram, ctx); }

void sound_stream_handle_assign(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Masked to 0 or 1 because assign_handle derives the other slot from it.
    runtime::return_u32(ctx, assign_handle(rdram, arg_u32(rdram, ctx, 0) & 1u));
}

void sound_stream_handle_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, find_handle(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_stream_stop_slot(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_slot(rdram, ctx, arg_u32(rdram, ctx, 0) & 1u);
}

void sound_stream_service(std::uint8_t* rdram, GuestCpuContext* ctx) { serve(rdram, ctx); }

void sound_stream_wait_idle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Starts no stop of its own. Each slot must already be stopping or run out by itself, and the
    // service has to keep running during the wait steps.
    while (slot_state(rdram, slot_record(0)) != kFree || slot_state(rdram, slot_record(1)) != kFree) {
        sound_wait_step(rdram, ctx);
    }
}

void sound_stream_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    reset_stream(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                 arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4));
}

void sound_stream_fill(std::uint8_t* rdram, GuestCpuContext* ctx) { fill_stream(rdram, ctx, arg_u32(rdram, ctx, 0)); }

void sound_stream_consume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Returns the samples actually taken, which may be fewer than asked for and is 0 unless the
    // stream is running.
    runtime::return_u32(ctx, consume(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void sound_stream_mark_running(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = arg_u32(rdram, ctx, 0);
    // Takes effect from the prefilled state alone, so a stream that has ended cannot be revived by
    // it.
    if (fill_state(rdram, record) == kPrefilled) write_u8(rdram, record + S::kFillState, kRunning);
}

void sound_stream_mark_ended(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, arg_u32(rdram, ctx, 0) + S::kFillState, kEnded);
}

namespace {

// Gives the guest routines their host versions. Those registered here but also called directly
// above, such as sound_stream_wait_idle, run the same code either way.
constexpr runtime::GuestFunctionRow kStreamPlayerRows[] = {
    {routine::sound_stream_budget_adjust, sound_stream_budget_adjust, 0},
    {routine::sound_stream_voice_callback, sound_stream_voice_callback, 0},
    {routine::sound_stream_dma_default, sound_stream_dma_default, 0},
    {routine::sound_stream_lock_create, sound_stream_lock_create, 0},
    {routine::sound_stream_lock_take, sound_stream_lock_take, 0},
    {routine::sound_stream_lock_give, sound_stream_lock_give, 0},
    {routine::sound_stream_service_lock_take, sound_stream_service_lock_take, 0},
    {routine::sound_stream_service_lock_give, sound_stream_service_lock_give, 0},
    {routine::sound_stream_handle_assign, sound_stream_handle_assign, 0},
    {routine::sound_stream_handle_find, sound_stream_handle_find, 0},
    {routine::sound_stream_play, sound_stream_play, 0},
    {routine::sound_stream_stop_slot, sound_stream_stop_slot, 0},
    {routine::sound_stream_stop, sound_stream_stop, 0},
    {routine::sound_stream_is_active, sound_stream_is_active, 0},
    {routine::sound_stream_set_mix, sound_stream_set_mix, 0},
    {routine::sound_stream_service, sound_stream_service, 0},
    {routine::sound_stream_get_position, sound_stream_get_position, 0},
    {routine::sound_stream_bank_open, sound_stream_bank_open, 0},
    {routine::sound_stream_system_start, sound_stream_system_start, 0},
    {routine::sound_stream_wait_idle, sound_stream_wait_idle, 0},
    {routine::sound_stream_system_stop, sound_stream_system_stop, 0},
    {routine::sound_stream_reset, sound_stream_reset, 0},
    {routine::sound_stream_fill, sound_stream_fill, 0},
    {routine::sound_stream_consume, sound_stream_consume, 0},
    {routine::sound_stream_mark_running, sound_stream_mark_running, 0},
    {routine::sound_stream_mark_ended, sound_stream_mark_ended, 0},
};

}  // namespace

runtime::GuestFunctionRows stream_player_rows() { return kStreamPlayerRows; }

}  // namespace game
