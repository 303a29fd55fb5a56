/*
 * Gives host code the numbers it needs to work on the sound engine's state in guest memory:
 * compile-time addresses, byte sizes and field offsets. A field is reached as base address + index
 * x kSize + offset, so the structs hold no data and sizeof says nothing about a guest record. The
 * records lead to one another: a player holds slots, tracks and lists of note nodes, a handle node
 * names its first instance, and instance i drives synthesizer voice i. Strides, table bounds and
 * neighbouring addresses depend on each other and have to change together.
 */
#pragma once
// The sound engine's address map: every fixed guest global of the engine, the layout of its
// records, the game-image tables it reads and the engine routines that one part of the engine
// reaches in another by guest address. The driver, the synthesizer, the sound data, the
// sequencer and the stream player declare their globals here, and so do the engine parts
// above them; sound_globals() lists them all for the overlap test.
//
// Where two descriptions of the engine give one address two names, the address is what
// counts; the second name is noted beside the first.
#include <cstdint>

#include "game/system/guest_global.h"

namespace game {

// --- Driver: start, stop, audio thread, sound lock ---
inline constexpr GuestGlobal g_sound_engine_started{0x8002C630u, 1, "g_sound_engine_started"};
inline constexpr GuestGlobal g_sound_lock_depth{0x8002C5DCu, 4, "g_sound_lock_depth"};
// Eight function addresses of four bytes make the 32 bytes, in the order SoundEngineConfig gives.
// The block ends at 0x80038000 + 32 = 0x80038020, where g_sound_copy_hook starts, so there is no
// room for a ninth operation.
inline constexpr GuestGlobal g_sound_engine_config_data{0x80038000u, 32, "g_sound_engine_config_data"};
inline constexpr GuestGlobal g_sound_copy_hook{0x80038020u, 4, "g_sound_copy_hook"};
inline constexpr GuestGlobal g_sound_frame_hook{0x80038024u, 4, "g_sound_frame_hook"};
// A halfword, with two bytes between it and the word-aligned list address. Guest memory is
// big-endian, so a 32-bit read here would put a count of 3 in the upper half, as 0x0003 followed
// by two unrelated bytes.
inline constexpr GuestGlobal g_sound_dma_count{0x80038028u, 2, "g_sound_dma_count"};
inline constexpr GuestGlobal g_sound_dma_list{0x8003802Cu, 4, "g_sound_dma_list"};
inline constexpr GuestGlobal g_sound_cmd_write{0x80038030u, 4, "g_sound_cmd_write"};
inline constexpr GuestGlobal g_sound_cmd_flushed{0x80038034u, 4, "g_sound_cmd_flushed"};
inline constexpr GuestGlobal g_sound_dma_write{0x80038038u, 4, "g_sound_dma_write"};
inline constexpr GuestGlobal g_sound_dma_flushed{0x8003803Cu, 4, "g_sound_dma_flushed"};
// 0x1B0 bytes is the size of a libultra OSThread. The thread record ends at 0x800381F0, exactly
// where g_sound_audio_stack begins.
inline constexpr GuestGlobal g_sound_audio_thread{0x80038040u, 0x1B0, "g_sound_audio_thread"};
// Four bytes hold the address of the stack, not the stack itself, which has kSoundAudioStackBytes
// and is allocated. MIPS stacks grow downwards, so a thread starts at the upper end: address +
// 1024.
inline constexpr GuestGlobal g_sound_audio_stack{0x800381F0u, 4, "g_sound_audio_stack"};
// A libultra message queue takes 24 bytes, and its message storage follows at 0x800381F8 + 24 =
// 0x80038210. That storage has 16 bytes, which is kSoundAiQueueSlots = 4 messages of four bytes.
inline constexpr GuestGlobal g_sound_ai_queue{0x800381F8u, 24, "g_sound_ai_queue"};
inline constexpr GuestGlobal g_sound_ai_messages{0x80038210u, 16, "g_sound_ai_messages"};
inline constexpr GuestGlobal g_sound_ai_event_msg{0x80038220u, 1, "g_sound_ai_event_msg"};
// These 96 bytes describe the output buffers and cannot hold their samples, since one buffer alone
// takes kSoundOutBufferBytes = 768. The ring with the samples is allocated.
inline constexpr GuestGlobal g_sound_out_buffers{0x80038228u, 96, "g_sound_out_buffers"};
inline constexpr GuestGlobal g_sound_out_index{0x80038288u, 1, "g_sound_out_index"};
inline constexpr GuestGlobal g_sound_output_rate{0x8003828Cu, 4, "g_sound_output_rate"};
inline constexpr GuestGlobal g_sound_long_ring{0x80038290u, 1, "g_sound_long_ring"};
inline constexpr GuestGlobal g_sound_halt_flag{0x80038291u, 1, "g_sound_halt_flag"};
inline constexpr GuestGlobal g_sound_out_count{0x80038292u, 2, "g_sound_out_count"};
inline constexpr GuestGlobal g_sound_tick_countdown{0x800382A0u, 4, "g_sound_tick_countdown"};
inline constexpr GuestGlobal g_sound_tick_blocks{0x800382A4u, 4, "g_sound_tick_blocks"};
inline constexpr GuestGlobal g_sound_task_pending{0x800382CDu, 1, "g_sound_task_pending"};
inline constexpr GuestGlobal g_sound_frame_pos{0x80038360u, 2, "g_sound_frame_pos"};
inline constexpr GuestGlobal g_sound_flush_countdown{0x80038362u, 2, "g_sound_flush_countdown"};
// The queue's message storage starts where the queue ends, 0x80038368 + 24 = 0x80038380. Its four
// bytes have room for one message, so the queue must be created with a single slot. The nesting
// depth is kept apart from it, in g_sound_lock_depth.
inline constexpr GuestGlobal g_sound_lock_queue{0x80038368u, 24, "g_sound_lock_queue"};
inline constexpr GuestGlobal g_sound_lock_buffer{0x80038380u, 4, "g_sound_lock_buffer"};
inline constexpr GuestGlobal g_sound_engine_busy{0x8004BE94u, 1, "g_sound_engine_busy"};
// Also g_sound_frame_samples.
inline constexpr GuestGlobal g_sound_tick_samples{0x8004F808u, 4, "g_sound_tick_samples"};
inline constexpr GuestGlobal g_sound_driver_info{0x8004F810u, 0x208, "g_sound_driver_info"};
inline constexpr GuestGlobal g_sound_voice_count{0x8004FA18u, 1, "g_sound_voice_count"};
// Also g_sound_voice_limit_class0 and g_sound_voice_limit_class1.
inline constexpr GuestGlobal g_sound_engine_option_a{0x8004FA19u, 1, "g_sound_engine_option_a"};
inline constexpr GuestGlobal g_sound_engine_option_b{0x8004FA1Au, 1, "g_sound_engine_option_b"};

// SoundEngineConfig: the game's eight operations, called through the function table.
struct SoundEngineConfig {
    // Operation n sits at byte 4n of the table. The word there is a guest function address, so
    // host code has to go through the guest call path and cannot use it as a host pointer.
    static constexpr std::uint32_t kSubmitTask = 0x00;
    static constexpr std::uint32_t kWaitTask = 0x04;
    static constexpr std::uint32_t kInstallFrameRoutine = 0x08;
    static constexpr std::uint32_t kRemoveFrameRoutine = 0x0C;
    static constexpr std::uint32_t kStartDmaList = 0x10;
    static constexpr std::uint32_t kResolveAddress = 0x14;
    static constexpr std::uint32_t kAllocate = 0x18;
    static constexpr std::uint32_t kFree = 0x1C;
};
// The second argument of the allocation for the output ring and the audio thread's stack.
inline constexpr std::uint32_t kSoundAllocateAligned = 128;

// SoundDriverInfo at g_sound_driver_info.
struct SoundDriverInfo {
    static constexpr std::uint32_t kOutputRate = 0x000;
    static constexpr std::uint32_t kOne = 0x004;
    static constexpr std::uint32_t kSixteen = 0x005;
    // The text starts at 0x106 of a record of 0x208 bytes, which leaves 0x102 = 258 bytes with any
    // terminator included. g_sound_voice_count is the byte right after the record, so a longer
    // text would change the voice count.
    static constexpr std::uint32_t kText = 0x106;
};

// The audio thread and its ring.
inline constexpr std::int32_t kSoundAudioThreadId = 0;
// In libultra a larger number means a higher priority, so this thread is chosen before any ready
// thread with a priority below 122.
inline constexpr std::int32_t kSoundAudioThreadPriority = 122;
inline constexpr std::uint32_t kSoundAudioStackBytes = 1024;
inline constexpr std::uint32_t kSoundAiQueueSlots = 4;
// Event 6 is libultra's OS_EVENT_AI, the audio interface interrupt. The system posts the
// registered message to the registered queue each time it occurs.
inline constexpr std::uint32_t kSoundAiEvent = 6;
inline constexpr std::uint8_t kSoundAiEventMessage = 1;
// Has to stay different from kSoundAiEventMessage, because the message value is what lets a
// receiver tell a request to quit from an ordinary wake-up.
inline constexpr std::uint8_t kSoundQuitMessage = 255;
// One buffer holds one block of stereo 16-bit samples: kSoundBlockSamples = 192 sample pairs x 4
// bytes = 768. Changing either number alone would break that match.
inline constexpr std::uint32_t kSoundOutBufferBytes = 768;
inline constexpr std::uint32_t kSoundBlockSamples = 192;

// --- Audio frame routine, command lists and audio task ---
inline constexpr GuestGlobal g_sound_voices_ptr{0x80038294u, 4, "g_sound_voices_ptr"};
inline constexpr GuestGlobal g_sound_voices_alloc{0x80038298u, 4, "g_sound_voices_alloc"};
inline constexpr GuestGlobal g_sound_synth_voices{0x8003829Cu, 2, "g_sound_synth_voices"};
inline constexpr GuestGlobal g_sound_list_select{0x8003829Eu, 1, "g_sound_list_select"};
inline constexpr GuestGlobal g_sound_blocks_max{0x800382CEu, 2, "g_sound_blocks_max"};
inline constexpr GuestGlobal g_sound_list_current{0x800382D0u, 4, "g_sound_list_current"};
inline constexpr GuestGlobal g_sound_list_count_ptr{0x800382D4u, 4, "g_sound_list_count_ptr"};
// Eight bytes are two 32-bit addresses, so the command lists come as a pair. g_sound_list_counts
// after them has four bytes, two for each list, and must be read in halfwords.
inline constexpr GuestGlobal g_sound_lists{0x800382D8u, 8, "g_sound_lists"};
inline constexpr GuestGlobal g_sound_list_counts{0x800382E0u, 4, "g_sound_list_counts"};
inline constexpr GuestGlobal g_sound_synth_state{0x800382E4u, 4, "g_sound_synth_state"};
// 64 bytes is a complete libultra OSTask, of which SoundTask names the fields used here. The
// address is a multiple of eight, and the record runs up to g_sound_header_nodes at 0x80038338.
inline constexpr GuestGlobal g_sound_task{0x800382F8u, 64, "g_sound_task"};

// Size of the area that g_sound_synth_state points to; the global itself is a four-byte address.
inline constexpr std::uint32_t kSoundSynthStateBytes = 664;
// This bound is built into other sizes: a SoundBlockRecord has room for 32 entries,
// SoundEngineInstance::kCount is 32, and the stream voice table is declared with 32 records.
// Raising it here alone would run past those tables.
inline constexpr std::uint32_t kSoundMaxVoices = 32;

// SoundBlockRecord: one rendered block of the command list.
struct SoundBlockRecord {
    // A 16-byte header plus 32 entries of 80 bytes: 16 + 2560 = 2576. Block b starts at list +
    // 2576 b whatever its entry count, so unused entries still take up their space.
    static constexpr std::uint32_t kSize = 2576;
    // Must not exceed kSoundMaxVoices = 32. Entry 32 would start at 0x10 + 32 x 80 = 2576, which
    // is already the header of the next block.
    static constexpr std::uint32_t kEntryCount = 0x00;  // u16
    static constexpr std::uint32_t kDelayPosition = 0x02;
    // The mask has the four bytes up to kSynthState, so 32 bits, the same number as
    // kSoundMaxVoices.
    static constexpr std::uint32_t kResetMask = 0x04;
    static constexpr std::uint32_t kSynthState = 0x08;
    static constexpr std::uint32_t kDelayEffect = 0x0C;
    static constexpr std::uint32_t kEntries = 0x10;
};

// SoundVoiceEntry: one voice's part of a block.
struct SoundVoiceEntry {
    static constexpr std::uint32_t kSize = 80;
    // The four gains are s32 here but s16 in SoundVoice::kCurrentGains and kGains, 16 bytes
    // against 8. They have to be converted one by one; a block copy would mix neighbouring gains.
    static constexpr std::uint32_t kGainStart = 0x00;  // 4 x s32
    static constexpr std::uint32_t kGainStep = 0x10;   // 4 x s32
    static constexpr std::uint32_t kFraction = 0x20;
    static constexpr std::uint32_t kPitch = 0x22;
    // A piece group is 12 bytes long, so the main group fills 0x24 to 0x2F and the loop group
    // starts right behind it at 0x30.
    static constexpr std::uint32_t kMainPieces = 0x24;  // piece group
    static constexpr std::uint32_t kLoopPieces = 0x30;  // piece group
    static constexpr std::uint32_t kMainFrames = 0x3C;
    static constexpr std::uint32_t kLoopFrames = 0x3D;
    static constexpr std::uint32_t kMainSubOffset = 0x3E;
    static constexpr std::uint32_t kLoopSubOffset = 0x3F;
    // In format 3 the address takes four bytes and so also covers kLoopSamples at 0x42. Writing a
    // loop sample count for such an entry would destroy the lower half of the header address,
    // which makes the voice's format the first thing to check.
    static constexpr std::uint32_t kMainSamples = 0x40;  // format 0; format 3: header address (u32)
    static constexpr std::uint32_t kLoopSamples = 0x42;
    static constexpr std::uint32_t kOutput = 0x44;
    static constexpr std::uint32_t kMainEnd = 0x48;
    static constexpr std::uint32_t kBoundary = 0x4A;
    static constexpr std::uint32_t kEndFraction = 0x4C;
    static constexpr std::uint32_t kRestartOffset = 0x4E;
};

// A piece group of a SoundVoiceEntry: where the microcode reads one segment.
struct SoundPieceGroup {
    // A segment can be split over two places, hence two addresses and two lengths. The addresses
    // are four bytes apart but the lengths two, so the second piece is not the first one plus a
    // fixed stride.
    static constexpr std::uint32_t kFirstAddress = 0x0;
    static constexpr std::uint32_t kSecondAddress = 0x4;
    static constexpr std::uint32_t kFirstLength = 0x8;
    static constexpr std::uint32_t kSecondLength = 0xA;
};

// OSTask fields of the audio task.
struct SoundTask {
    // These offsets follow libultra's OSTask. The step from kCodeDataSize at 0x1C to kDataPointer
    // at 0x30 passes over the stack and output buffer fields, which have no name here.
    static constexpr std::uint32_t kType = 0x00;
    static constexpr std::uint32_t kFlags = 0x04;
    static constexpr std::uint32_t kBootCode = 0x08;
    static constexpr std::uint32_t kBootCodeSize = 0x0C;
    static constexpr std::uint32_t kCode = 0x10;
    static constexpr std::uint32_t kCodeSize = 0x14;
    static constexpr std::uint32_t kCodeData = 0x18;
    static constexpr std::uint32_t kCodeDataSize = 0x1C;
    static constexpr std::uint32_t kDataPointer = 0x30;
    static constexpr std::uint32_t kDataSize = 0x34;
};
// The audio microcode's identity, by which the runtime knows the task.
inline constexpr std::uint32_t kSoundTaskType = 2;
// The boot code, code and data addresses lie in the game image. They have to match that image
// exactly, or a task the guest submits will not be recognised as the audio task.
inline constexpr std::uint32_t kSoundMicrocodeBoot = 0x80027DD0u;
inline constexpr std::uint32_t kSoundMicrocodeBootSize = 0xD0;
inline constexpr std::uint32_t kSoundMicrocode = 0x8002A050u;
// 0x1000 bytes is the whole of the RSP's 4 KB instruction memory, so this microcode cannot grow.
inline constexpr std::uint32_t kSoundMicrocodeSize = 0x1000;
inline constexpr std::uint32_t kSoundMicrocodeData = 0x8002E210u;
inline constexpr std::uint32_t kSoundMicrocodeDataSize = 0x800;

// --- Sample fetching and the DMA list ---
inline constexpr GuestGlobal g_sound_copy_count{0x80037FA0u, 1, "g_sound_copy_count"};
// Four requests of 12 bytes fill the 48 bytes, and g_sound_copy_handed is the next byte at
// 0x80037FD8. A fifth request would overwrite that count, which is why kSoundCopyRequestsMax must
// be tested before one is added.
inline constexpr GuestGlobal g_sound_copy_requests{0x80037FA8u, 48, "g_sound_copy_requests"};
inline constexpr GuestGlobal g_sound_copy_handed{0x80037FD8u, 1, "g_sound_copy_handed"};
inline constexpr GuestGlobal g_sound_copy_done_queue{0x80037FE0u, 24, "g_sound_copy_done_queue"};
inline constexpr GuestGlobal g_sound_copy_done_buffer{0x80037FF8u, 4, "g_sound_copy_done_buffer"};
inline constexpr GuestGlobal g_sound_voice_blocks{0x800382A8u, 2, "g_sound_voice_blocks"};
inline constexpr GuestGlobal g_sound_dma_done_queue{0x800382B0u, 24, "g_sound_dma_done_queue"};
inline constexpr GuestGlobal g_sound_dma_done_buffer{0x800382C8u, 4, "g_sound_dma_done_buffer"};
inline constexpr GuestGlobal g_sound_dma_pending{0x800382CCu, 1, "g_sound_dma_pending"};
inline constexpr GuestGlobal g_sound_header_nodes{0x80038338u, 4, "g_sound_header_nodes"};
inline constexpr GuestGlobal g_sound_header_buffers{0x8003833Cu, 4, "g_sound_header_buffers"};
inline constexpr GuestGlobal g_sound_header_used{0x80038344u, 4, "g_sound_header_used"};
inline constexpr GuestGlobal g_sound_header_free{0x80038348u, 4, "g_sound_header_free"};
inline constexpr GuestGlobal g_sound_sample_buffers{0x8003834Cu, 4, "g_sound_sample_buffers"};
inline constexpr GuestGlobal g_sound_sample_nodes{0x80038350u, 4, "g_sound_sample_nodes"};
// Head and tail mark the two ends of the doubly linked list of sample cache nodes. Unlinking an
// end node means updating the matching word here as well as the neighbour's link.
inline constexpr GuestGlobal g_sound_sample_lru_head{0x80038354u, 4, "g_sound_sample_lru_head"};
inline constexpr GuestGlobal g_sound_sample_lru_tail{0x80038358u, 4, "g_sound_sample_lru_tail"};
inline constexpr GuestGlobal g_sound_sample_free{0x8003835Cu, 4, "g_sound_sample_free"};

// Has the same three values as SoundCopyRequest but in the opposite order, with the count first
// and the destination last. The two are both 12 bytes, so mixing them up gives no size error, just
// a transfer with count and destination swapped.
struct SoundDmaRequest {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kCount = 0x0;
    static constexpr std::uint32_t kSource = 0x4;
    static constexpr std::uint32_t kDestination = 0x8;
};
// The nodes and the buffers are separate allocations: a node of 20 bytes points through kBuffer to
// its 256 bytes of data. Links come first, as in SoundSampleCacheNode, but kBuffer and kKey are at
// different offsets there or mean other things.
struct SoundHeaderCacheNode {
    static constexpr std::uint32_t kSize = 20;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kBuffer = 0x08;
    static constexpr std::uint32_t kKey = 0x0C;
    // A halfword at the end of the record: 0x10 + 2 = 18, filled up to 20 so that the links of the
    // next node stay word-aligned.
    static constexpr std::uint32_t kLifetime = 0x10;  // u16
    static constexpr std::uint32_t kBufferBytes = 256;
};
// Differs from the header node in keeping where its data starts and how much is loaded next to the
// key. A node whose key matches can therefore still lack the bytes wanted, so kStart and kLoaded
// count in a lookup too.
struct SoundSampleCacheNode {
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kStart = 0x08;
    static constexpr std::uint32_t kKey = 0x0C;
    static constexpr std::uint32_t kLoaded = 0x10;
    static constexpr std::uint32_t kBuffer = 0x14;
    // Size of the data behind kBuffer and not part of the 24-byte node. Buffer n of a contiguous
    // area would start at 1536 n, while node n is at 24 n.
    static constexpr std::uint32_t kBufferBytes = 1536;
};
struct SoundCopyRequest {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kDestination = 0x0;
    static constexpr std::uint32_t kSource = 0x4;
    static constexpr std::uint32_t kCount = 0x8;
};
inline constexpr std::uint8_t kSoundCopyRequestsMax = 4;

// --- Synthesizer voices ---
struct SoundVoice {
    // kPosition is an f64 and needs eight-byte alignment on the guest. 104 = 13 x 8 keeps that
    // alignment for voice after voice, so a new size would have to be a multiple of eight as well.
    static constexpr std::uint32_t kSize = 104;
    static constexpr std::uint32_t kState = 0x00;
    static constexpr std::uint32_t kKeyHeld = 0x01;
    static constexpr std::uint32_t kFlags = 0x02;  // u16; bit 0: fetched
    static constexpr std::uint32_t kPitch = 0x04;
    static constexpr std::uint32_t kPosition = 0x08;  // f64
    static constexpr std::uint32_t kLatched = 0x10;
    static constexpr std::uint32_t kLatchedBefore = 0x14;
    // Two sets of four gains exist: these and kGains at 0x40. Keeping them apart is what allows a
    // change of volume to be spread over a block, with a start and a step in the SoundVoiceEntry,
    // instead of jumping.
    static constexpr std::uint32_t kCurrentGains = 0x18;  // 4 x s16
    static constexpr std::uint32_t kAttack = 0x20;
    static constexpr std::uint32_t kDecay = 0x22;
    static constexpr std::uint32_t kSustain = 0x24;  // f32
    static constexpr std::uint32_t kRelease = 0x28;
    static constexpr std::uint32_t kSampleData = 0x2C;
    static constexpr std::uint32_t kSampleEnd = 0x30;
    static constexpr std::uint32_t kLoopStart = 0x34;
    static constexpr std::uint32_t kLoopLength = 0x38;
    static constexpr std::uint32_t kTail = 0x3C;
    static constexpr std::uint32_t kGains = 0x40;  // 4 x s16
    static constexpr std::uint32_t kPhaseLength = 0x48;
    // The envelope values kLevel, kPhaseEnd, kPhaseStart and kSustain are f32, whereas kAttack,
    // kDecay and kRelease are integers in two-byte or wider fields. Each needs the matching load;
    // reading one kind as the other gives nonsense without an error.
    static constexpr std::uint32_t kLevel = 0x4C;  // f32
    static constexpr std::uint32_t kElapsed = 0x50;
    static constexpr std::uint32_t kPhaseEnd = 0x54;    // f32
    static constexpr std::uint32_t kPhaseStart = 0x58;  // f32
    static constexpr std::uint32_t kPhase = 0x5C;
    static constexpr std::uint32_t kFormat = 0x5D;
    static constexpr std::uint32_t kEntrySlot = 0x60;
    static constexpr std::uint32_t kStopped = 0x61;
};
// A mask for SoundVoice::kFlags, which is a halfword. Change it with a mask so that the other
// fifteen bits survive.
inline constexpr std::uint16_t kSoundVoiceFetched = 0x1;
inline constexpr std::uint16_t kSoundReleaseMs = 20;

// SoundSampleDesc, read with unaligned big-endian word accesses.
struct SoundSampleDesc {
    // Six words and one format byte make 25 bytes, so descriptors packed one after another do not
    // stay word-aligned: the second starts at +25. That is why the words need unaligned access.
    static constexpr std::uint32_t kSize = 0x19;
    static constexpr std::uint32_t kWord0 = 0x00;
    static constexpr std::uint32_t kData = 0x04;
    static constexpr std::uint32_t kStart = 0x08;
    static constexpr std::uint32_t kEnd = 0x0C;
    static constexpr std::uint32_t kLoopStart = 0x10;
    static constexpr std::uint32_t kLoopLength = 0x14;
    static constexpr std::uint32_t kFormat = 0x18;
};

// --- Delay effect ---
inline constexpr GuestGlobal g_sound_delay_effect{0x800382E8u, 4, "g_sound_delay_effect"};
inline constexpr GuestGlobal g_sound_delay_pos{0x800382ECu, 4, "g_sound_delay_pos"};
inline constexpr GuestGlobal g_sound_delay_buffer{0x800382F0u, 4, "g_sound_delay_buffer"};

struct SoundDelayParams {
    static constexpr std::uint32_t kLength = 0x00;
    // Eight delays of two bytes fill 0x02 to 0x11, and eight gains of one byte fill 0x12 to 0x19,
    // with kTapCount right behind. A tap count above 8 would take gains as delays and the count
    // itself as a gain.
    static constexpr std::uint32_t kTapDelays = 0x02;
    static constexpr std::uint32_t kTapGains = 0x12;
    static constexpr std::uint32_t kTapCount = 0x1A;
    static constexpr std::uint32_t kLevel = 0x1B;
    static constexpr std::uint32_t kFilterOn = 0x1C;
    static constexpr std::uint32_t kCoefficients = 0x1E;
};
// The working form of SoundDelayParams, with wider elements. Tap 3 has its delay at 0x02 + 3 x 2 =
// 0x08 in the parameters but at 0x0C + 3 x 4 = 0x18 here, so the arrays are converted element by
// element.
struct SoundDelayEffect {
    static constexpr std::uint32_t kSize = 72;
    static constexpr std::uint32_t kLine = 0x00;
    static constexpr std::uint32_t kLength = 0x04;
    static constexpr std::uint32_t kTapCount = 0x08;
    static constexpr std::uint32_t kLevel = 0x0A;
    static constexpr std::uint32_t kTapDelays = 0x0C;
    static constexpr std::uint32_t kTapGains = 0x2C;
    static constexpr std::uint32_t kCoefficients = 0x40;
    // Eight delays of four bytes run from 0x0C up to kTapGains at 0x2C. A ninth delay would land
    // on the first gain, so the count has to be limited before the taps are copied.
    static constexpr std::uint32_t kTapsMax = 8;
};

// --- Sound data groups ---
inline constexpr GuestGlobal g_sound_group_count{0x80038390u, 2, "g_sound_group_count"};
// 512 bytes are kSoundGroupsMax = 128 addresses of four bytes. Pushing a group needs
// g_sound_group_count below 128 first; entry 128 would start at 0x80038598, just past the stack.
inline constexpr GuestGlobal g_sound_group_stack{0x80038398u, 512, "g_sound_group_stack"};
inline constexpr std::int32_t kSoundGroupsMax = 128;

// Eight section words start at 0x08 and end at kSize = 0x28, from kScripts to kSongEntries. The
// record is found as data in a sound group, so its words are offsets until a base is added.
struct SoundGroupRecord {
    static constexpr std::uint32_t kDistance = 0x00;
    static constexpr std::uint32_t kId = 0x04;
    static constexpr std::uint32_t kKind = 0x06;
    // Offsets count from record + 8 and not from the record. For a record at 0x80100000, an offset
    // of 0x20 gives 0x80100028, the first byte after the record; adding it to the record itself
    // would land eight bytes too early, inside the section words.
    static constexpr std::uint32_t kSections = 0x08;  // s32 offsets from record + 8
    static constexpr std::uint32_t kScripts = 0x08;
    static constexpr std::uint32_t kSamples = 0x0C;
    static constexpr std::uint32_t kTable1 = 0x10;
    static constexpr std::uint32_t kTable2 = 0x14;
    static constexpr std::uint32_t kTable3 = 0x18;
    // kKind has to be read before this offset is followed, because the same word leads to two
    // different kinds of table.
    static constexpr std::uint32_t kInstruments = 0x1C;  // kind 1: the sound record table
    static constexpr std::uint32_t kDrums = 0x20;
    static constexpr std::uint32_t kSongEntries = 0x24;
    static constexpr std::uint32_t kSize = 0x28;
};
inline constexpr std::int32_t kSoundChainEnd = -1;
// Ends a list of 16-bit ids, so 0xFFFF cannot be used as an id in one. Reading it as a signed
// halfword gives -1, which does not equal this unsigned constant after promotion to int.
inline constexpr std::uint16_t kSoundIdListEnd = 0xFFFF;

// The four bytes before kChannels plus 16 channels of 8 bytes make 132. Channel 9 is at 4 + 9 x 8
// = 76, and channel 15 ends exactly at the end of the entry.
struct SoundSongEntry {
    static constexpr std::uint32_t kSize = 132;
    static constexpr std::uint32_t kId = 0x00;
    static constexpr std::uint32_t kChannels = 0x04;  // 16 x 8 bytes
    static constexpr std::uint32_t kChannelSize = 8;
};
struct SoundProgramRecord {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kReference = 0x0;
    static constexpr std::uint32_t kChannel = 0x4;
    static constexpr std::uint32_t kProgram = 0x5;
};

// --- Sound data registries ---
inline constexpr GuestGlobal g_sound_sample_bank_count{0x800385A0u, 4, "g_sound_sample_bank_count"};
// Room for SoundSampleBank::kMax = 8 banks of 12 bytes. g_sound_registry1_count follows at
// 0x80038608, so a ninth bank would overwrite the count of another registry.
inline constexpr GuestGlobal g_sound_sample_banks{0x800385A8u, 96, "g_sound_sample_banks"};
inline constexpr GuestGlobal g_sound_registry1_count{0x80038608u, 4, "g_sound_registry1_count"};
// The registries lie end to end. 2048 entries of 8 bytes are 0x4000 bytes and finish at
// 0x8003C610, which is g_sound_registry2_count. An insert therefore needs its capacity test before
// it moves entries up: one entry too many damages the next registry's count.
inline constexpr GuestGlobal g_sound_registry1_entries{0x80038610u, 2048 * 8, "g_sound_registry1_entries"};
inline constexpr GuestGlobal g_sound_registry2_count{0x8003C610u, 4, "g_sound_registry2_count"};
inline constexpr GuestGlobal g_sound_registry2_entries{0x8003C618u, 256 * 8, "g_sound_registry2_entries"};
inline constexpr GuestGlobal g_sound_registry3_count{0x8003CE18u, 4, "g_sound_registry3_count"};
inline constexpr GuestGlobal g_sound_registry3_entries{0x8003CE20u, 256 * 12, "g_sound_registry3_entries"};
inline constexpr GuestGlobal g_sound_registry0_total{0x8003DA20u, 4, "g_sound_registry0_total"};
// An index over g_sound_registry0_entries. Inserting or removing an entry shifts those behind it,
// so the kFirst values of later buckets must move by one along with the data, or lookups search
// the wrong range.
inline constexpr GuestGlobal g_sound_registry0_buckets{0x8003DA28u, 512 * 4, "g_sound_registry0_buckets"};
inline constexpr GuestGlobal g_sound_registry0_entries{0x8003E228u, 2048 * 8, "g_sound_registry0_entries"};
inline constexpr GuestGlobal g_sound_record_table_count{0x80042228u, 4, "g_sound_record_table_count"};
inline constexpr GuestGlobal g_sound_record_tables{0x80042230u, 128 * 8, "g_sound_record_tables"};
inline constexpr GuestGlobal g_sound_lookup_scratch{0x80042630u, 0x74, "g_sound_lookup_scratch"};

// The lookup scratch, field by field, as guest addresses.
struct SoundLookupScratch {
    static constexpr std::uint32_t kRegistry0First = g_sound_lookup_scratch.address + 0x00;
    static constexpr std::uint32_t kRegistry0Bucket = g_sound_lookup_scratch.address + 0x04;
    static constexpr std::uint32_t kRegistry0Key = g_sound_lookup_scratch.address + 0x08;  // id at +4
    static constexpr std::uint32_t kRegistry0Found = g_sound_lookup_scratch.address + 0x10;
    // The 28 bytes up to kSampleFound are the size of a SoundSampleRecord. The key is laid out
    // like an element of the table searched, with its id at the same offset, so a compare routine
    // can treat key and element alike.
    static constexpr std::uint32_t kSampleKey = g_sound_lookup_scratch.address + 0x18;  // id at +0
    static constexpr std::uint32_t kSampleFound = g_sound_lookup_scratch.address + 0x34;
    // Eight bytes separate this from kRegistry1Key, fewer than the 25 of a SoundSampleDesc. There
    // is no room to write a whole descriptor here.
    static constexpr std::uint32_t kSampleFoundDesc = g_sound_lookup_scratch.address + 0x38;
    static constexpr std::uint32_t kRegistry1Key = g_sound_lookup_scratch.address + 0x40;
    static constexpr std::uint32_t kRegistry1Found = g_sound_lookup_scratch.address + 0x48;
    static constexpr std::uint32_t kRegistry2Key = g_sound_lookup_scratch.address + 0x50;
    static constexpr std::uint32_t kRegistry2Found = g_sound_lookup_scratch.address + 0x58;
    // Twelve bytes up to kRegistry3Found, the size of a SoundParamRegistryEntry, while the keys of
    // registries 0 to 2 have eight. Both kId and kParameter fit, so the key can carry the pair.
    static constexpr std::uint32_t kRegistry3Key = g_sound_lookup_scratch.address + 0x60;
    static constexpr std::uint32_t kRegistry3Found = g_sound_lookup_scratch.address + 0x6C;
    // Four bytes are left before the end of the scratch area at 0x74, against 12 in a SoundRecord.
    // The key has room for the id and a halfword more, so a compare on it must not read later
    // fields such as kFaderCode.
    static constexpr std::uint32_t kRecordKey = g_sound_lookup_scratch.address + 0x70;  // id at +0
};

// References are counted per id, in two bytes, so the same data can be registered by more than one
// group. An entry has to stay as long as its count is above zero.
struct SoundRegistryEntry {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kData = 0x0;
    static constexpr std::uint32_t kId = 0x4;
    static constexpr std::uint32_t kReferences = 0x6;
};
// The parameter takes the place that kReferences has in SoundRegistryEntry and pushes the count to
// 0x8. Code written for the eight-byte entry would change the parameter here instead of the count.
struct SoundParamRegistryEntry {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kData = 0x0;
    static constexpr std::uint32_t kId = 0x4;
    static constexpr std::uint32_t kParameter = 0x6;
    static constexpr std::uint32_t kReferences = 0x8;
};
// kFirst is a halfword, so it can hold an entry index but not an address: the entries of a bucket
// are the kCount ones starting at index kFirst.
struct SoundRegistry0Bucket {
    static constexpr std::uint32_t kSize = 4;
    static constexpr std::uint32_t kCount = 0x0;
    static constexpr std::uint32_t kFirst = 0x2;
    static constexpr std::uint32_t kBuckets = 512;
    // 512 buckets of 64 ids cover 32768 ids, half of what a 16-bit id can express. Id 200 falls in
    // the group 192 to 255, which is bucket 3; id 32767 belongs to bucket 511, the last.
    static constexpr std::uint32_t kIdsPerBucket = 64;
};
struct SoundSampleBank {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kTable = 0x0;
    static constexpr std::uint32_t kBase = 0x4;
    static constexpr std::uint32_t kRecords = 0x8;
    static constexpr std::int32_t kMax = 8;
};
struct SoundSampleRecord {
    static constexpr std::uint32_t kSize = 28;
    static constexpr std::uint32_t kId = 0x00;
    static constexpr std::uint32_t kUses = 0x02;
    static constexpr std::uint32_t kOffset = 0x04;
    static constexpr std::uint32_t kAddress = 0x08;
    static constexpr std::uint32_t kWord0 = 0x0C;
    // One word carries both the format and the end, which SoundSampleDesc keeps in a byte and a
    // word of their own. The word has to be split when a descriptor is filled from a record.
    static constexpr std::uint32_t kFormatEnd = 0x10;
    static constexpr std::uint32_t kLoopStart = 0x14;
    static constexpr std::uint32_t kLoopLength = 0x18;
};
// One entry describes a whole SoundRecord array. kCount is a halfword, so an array has at most
// 65535 records, and kRecords is the address where they start.
struct SoundRecordTableEntry {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kGroup = 0x0;
    static constexpr std::uint32_t kCount = 0x2;
    static constexpr std::uint32_t kRecords = 0x4;
    static constexpr std::int32_t kMax = 128;
};
// SoundRecord (also SoundDefinition): 12 bytes sorted by id.
struct SoundRecord {
    // A binary search depends on the order by id. Changing an id in place breaks it for other
    // records too, and of two records with equal ids either one may be found.
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kId = 0x0;
    static constexpr std::uint32_t kFaderCode = 0x9;
};
// The last of the 32 fader slots. It lies just above the codes for the players: eight codes from
// SoundEnginePlayer::kFirstFaderCode = 23 run to 30.
inline constexpr std::uint8_t kSoundDefaultFaderCode = 31;

// --- Sequence players ---
inline constexpr GuestGlobal g_sound_note_nodes{0x800426B0u, 256 * 24, "g_sound_note_nodes"};
inline constexpr GuestGlobal g_sound_note_free{0x80043EB0u, 4, "g_sound_note_free"};
// Player p is at the base + 4088 p; player 3 is at 0x80043EB8 + 12264 = 0x80046EA0. The table ends
// at 0x8004BE78, where g_sound_player_current_index begins.
inline constexpr GuestGlobal g_sound_engine_players{0x80043EB8u, 8 * 4088, "g_sound_engine_players"};
inline constexpr GuestGlobal g_sound_player_current_index{0x8004BE78u, 4, "g_sound_player_current_index"};
inline constexpr GuestGlobal g_sound_player_note_flag{0x8004BE7Cu, 1, "g_sound_player_note_flag"};
// The address form of g_sound_player_current_index. Both name the player being ticked, so code
// that selects another player has to set the two together. The tick routines work on this one.
inline constexpr GuestGlobal g_sound_player_current{0x8004BE80u, 4, "g_sound_player_current"};
inline constexpr GuestGlobal g_sound_player_handle_serial{0x8004BE84u, 4, "g_sound_player_handle_serial"};
// Also g_sound_frame_step.
inline constexpr GuestGlobal g_sound_tick_step{0x8004BE90u, 4, "g_sound_tick_step"};
// Also g_sound_player_tempo.
inline constexpr GuestGlobal g_sound_tempo_table{0x8004FA20u, 36, "g_sound_tempo_table"};

inline constexpr std::uint32_t kSoundPlayers = 8;
// One pool serves all eight players, not 256 nodes for each. A long or dense song can use up nodes
// that another player needs, so an empty g_sound_note_free is a normal case to handle.
inline constexpr std::uint32_t kSoundNoteNodes = 256;

// The tables are packed without room to spare: 64 slots of 16 bytes from 0x128 to 0x528, 64 fader
// bytes to 0x568, then 64 tracks of 40 bytes to 0xF68. The transition closes the record at 0xFC8 +
// 48 = 4088. A change in one stride shifts everything after it.
struct SoundEnginePlayer {
    static constexpr std::uint32_t kSize = 4088;
    static constexpr std::uint32_t kHandle = 0x000;
    static constexpr std::uint32_t kInstruments = 0x004;
    // 128 bytes lie between here and kDrums at 0x088, one for each value of a seven-bit program
    // number. kDrumMap has the same length and ends at kSong.
    static constexpr std::uint32_t kInstrumentMap = 0x008;
    static constexpr std::uint32_t kDrums = 0x088;
    static constexpr std::uint32_t kDrumMap = 0x08C;
    static constexpr std::uint32_t kSong = 0x10C;
    // Two words give 64 bits, one for each of the 64 slots, so a change to a slot has to pick the
    // right word first.
    static constexpr std::uint32_t kSlotMask = 0x110;  // 2 x u32
    static constexpr std::uint32_t kStepFraction = 0x118;
    static constexpr std::uint32_t kStepWhole = 0x11C;
    static constexpr std::uint32_t kHalfStep = 0x120;
    static constexpr std::uint32_t kTempo = 0x124;
    // Slot and track numbers select records of different lengths. Slot 5 is at 0x128 + 5 x 16 =
    // 0x178, and track 5 at 0x568 + 5 x 40 = 0x630.
    static constexpr std::uint32_t kSlots = 0x128;       // 64 x SoundSlotState
    static constexpr std::uint32_t kSlotFaders = 0x528;  // 64 bytes
    static constexpr std::uint32_t kTracks = 0x568;      // 64 x SoundTrackState
    static constexpr std::uint32_t kTempoMap = 0xF68;
    static constexpr std::uint32_t kTempoNext = 0xF6C;
    static constexpr std::uint32_t kTempoFraction = 0xF70;
    static constexpr std::uint32_t kTempoClock = 0xF74;
    // Head of a list of SoundNoteNode records, as is kReleased. A node is in one list at a time,
    // since it has a single pair of links, and must be unlinked from one before it goes into the
    // other or back to the free list.
    static constexpr std::uint32_t kSounding = 0xF78;
    static constexpr std::uint32_t kReleased = 0xF7C;
    static constexpr std::uint32_t kReferences = 0xF80;  // 16 x u32
    static constexpr std::uint32_t kActive = 0xFC0;
    static constexpr std::uint32_t kFree = 0xFC1;
    static constexpr std::uint32_t kSpeed = 0xFC2;
    static constexpr std::uint32_t kFaderCode = 0xFC4;
    static constexpr std::uint32_t kNoLoop = 0xFC5;
    static constexpr std::uint32_t kLoopCount = 0xFC6;
    static constexpr std::uint32_t kTransition = 0xFC8;  // SoundPlayerTransition
    static constexpr std::uint32_t kSlotCount = 64;
    static constexpr std::uint32_t kChannels = 16;
    static constexpr std::uint8_t kFirstFaderCode = 23;
};
struct SoundSlotState {
    static constexpr std::uint32_t kSize = 16;
    static constexpr std::uint32_t kFirst = 0x0;
    static constexpr std::uint32_t kCurrent = 0x4;
    static constexpr std::uint32_t kFraction = 0x8;
    static constexpr std::uint32_t kTime = 0xC;
};
// Unlike SoundSlotState, a track has its fraction before its time. The order of the two must be
// checked per record: SoundNoteNode also has the fraction first, but at 0x10, and the slot has it
// at 0x8.
struct SoundTrackState {
    static constexpr std::uint32_t kSize = 40;
    static constexpr std::uint32_t kFraction = 0x00;
    static constexpr std::uint32_t kTime = 0x04;
    static constexpr std::uint32_t kLastEvent = 0x08;
    static constexpr std::uint32_t kNext = 0x0C;
    static constexpr std::uint32_t kBend = 0x10;
    static constexpr std::uint32_t kModulation = 0x14;
    // Both current values are halfwords sharing the word at 0x18. The two controller streams run
    // independently, so a store for one must be two bytes wide to leave the other alone.
    static constexpr std::uint32_t kBendValue = 0x18;
    static constexpr std::uint32_t kModulationValue = 0x1A;
    static constexpr std::uint32_t kLastBend = 0x1C;
    static constexpr std::uint32_t kLastModulation = 0x20;
    static constexpr std::uint32_t kChannel = 0x24;
    static constexpr std::uint32_t kVelocityOffset = 0x25;
    static constexpr std::uint32_t kNoteOffset = 0x26;
    // The byte that leads from a track back to its slot. A value of 64 or more would reach beyond
    // the slot table into the fader bytes.
    static constexpr std::uint32_t kSlot = 0x27;
};
// Linked both ways, so a note can be taken out of the middle of a list without walking it. When
// the first node goes, the list head in the player has to be moved as well.
struct SoundNoteNode {
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kHandle = 0x08;
    static constexpr std::uint32_t kEnd = 0x0C;
    static constexpr std::uint32_t kFraction = 0x10;
    static constexpr std::uint32_t kTime = 0x14;
};
struct SoundStartOptions {
    static constexpr std::uint32_t kSize = 0x20;
    static constexpr std::uint32_t kFlags = 0x00;
    static constexpr std::uint32_t kMask0 = 0x04;
    static constexpr std::uint32_t kMask1 = 0x08;
    static constexpr std::uint32_t kSpeed = 0x0C;
    static constexpr std::uint32_t kFadeTime = 0x0E;
    static constexpr std::uint32_t kFadeLevel = 0x10;
    static constexpr std::uint32_t kPairCount = 0x12;
    static constexpr std::uint32_t kPairs = 0x14;
    static constexpr std::uint32_t kFaderCount = 0x18;
    static constexpr std::uint32_t kFaders = 0x1C;
    // From here on the constants are bits for kFlags and no longer offsets, although values
    // repeat: kFadeGiven and kMask0 are both 0x04. A bit tells whether its fields were filled in;
    // without kSpeedGiven, for example, kSpeed is not to be used. The fader list has a count of
    // its own and no bit.
    static constexpr std::uint32_t kMaskGiven = 0x01;
    static constexpr std::uint32_t kSpeedGiven = 0x02;
    static constexpr std::uint32_t kFadeGiven = 0x04;
    static constexpr std::uint32_t kPairsGiven = 0x08;
    static constexpr std::uint32_t kStartStill = 0x10;
};
struct SoundPlayerTransition {
    static constexpr std::uint32_t kSize = 48;
    static constexpr std::uint32_t kFadeOutHandle = 0x00;
    static constexpr std::uint32_t kFadeOutTime = 0x04;
    static constexpr std::uint32_t kResumeHandle = 0x08;
    static constexpr std::uint32_t kFadeInTime = 0x0C;
    static constexpr std::uint32_t kSong = 0x10;
    static constexpr std::uint32_t kGroup = 0x14;
    static constexpr std::uint32_t kEntry = 0x16;
    static constexpr std::uint32_t kLevel = 0x18;
    static constexpr std::uint32_t kMask0 = 0x1C;
    static constexpr std::uint32_t kMask1 = 0x20;
    static constexpr std::uint32_t kSpeed = 0x24;
    static constexpr std::uint32_t kFlags = 0x26;
    static constexpr std::uint32_t kDestination = 0x28;
    static constexpr std::uint32_t kArmed = 0x2C;
    // Covers the fields from 0x00 to 0x27 and stops before kDestination and kArmed. Queuing a
    // transition thus leaves those two words of the target as they were, and they need to be set
    // separately.
    static constexpr std::uint32_t kCopied = 0x28;  // bytes copied when a transition is queued
    // The eight flags fill one byte and are numbered differently from SoundStartOptions: a given
    // mask is 0x10 here but 0x01 there, where 0x10 means kStartStill. Options have to be
    // translated bit by bit.
    static constexpr std::uint8_t kPause = 0x01;
    static constexpr std::uint8_t kResume = 0x02;
    static constexpr std::uint8_t kQueue = 0x04;
    static constexpr std::uint8_t kStartPaused = 0x08;
    static constexpr std::uint8_t kMaskGiven = 0x10;
    static constexpr std::uint8_t kSpeedGiven = 0x20;
    static constexpr std::uint8_t kSlotsOff = 0x40;
    static constexpr std::uint8_t kAllSlotsDisabled = 0x80;
};
// The top bit marks a handle as queued and must be cleared before the rest is used as a number.
// The all-ones word has this bit set too, so a test for -1 has to come first.
inline constexpr std::uint32_t kSoundQueuedHandle = 1u << 31;

// SoundSongData and its parts.
struct SoundSongData {
    static constexpr std::uint32_t kSlotTable = 0x00;
    static constexpr std::uint32_t kPatternTable = 0x04;
    static constexpr std::uint32_t kChannelTable = 0x08;
    static constexpr std::uint32_t kTempoMap = 0x0C;
    static constexpr std::uint32_t kTempo = 0x10;
    static constexpr std::uint32_t kLoopTime = 0x14;
};
// Entries are read in order until kPattern holds a marker. The markers occupy 0xFFFE and 0xFFFF,
// so pattern numbers end at 0xFFFD, and the test has to come before kPattern is used as an index.
struct SoundPatternListEntry {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kStart = 0x00;
    static constexpr std::uint32_t kProgram = 0x04;
    static constexpr std::uint32_t kVolume = 0x05;
    static constexpr std::uint32_t kPattern = 0x08;
    // For a loop marker the halfword spans this byte and kVelocityOffset. The bytes 0x00 0x05 mean
    // a jump to entry 5 there, but a note offset of 0 and a velocity offset of 5 in an ordinary
    // entry.
    static constexpr std::uint32_t kNoteOffset = 0x0A;  // loop marker: u16 jump index
    static constexpr std::uint32_t kVelocityOffset = 0x0B;
    static constexpr std::uint16_t kLoopMarker = 0xFFFE;
    static constexpr std::uint16_t kEndMarker = 0xFFFF;
};
// The event data begins inside the record at 0x0C, while the two controller streams are reached
// through the words at 0x04 and 0x08.
struct SoundPattern {
    static constexpr std::uint32_t kBend = 0x04;
    static constexpr std::uint32_t kModulation = 0x08;
    static constexpr std::uint32_t kEvents = 0x0C;
};

// --- Fader slots, engine instances and the controller table (engine parts above) ---
inline constexpr GuestGlobal g_sound_engine_instances{0x8004BEB8u, 32 * 416, "g_sound_engine_instances"};
// Also g_sound_script_globals: the sixteen s16 script variables every instance shares.
inline constexpr GuestGlobal g_sound_script_vars{0x8004BE98u, 32, "g_sound_script_vars"};
// Also g_sound_output_mode: non-zero pans every voice to the centre.
inline constexpr GuestGlobal g_sound_engine_option_byte{0x8004F2F8u, 1, "g_sound_engine_option_byte"};
inline constexpr GuestGlobal g_sound_category_volumes{0x8004F2B8u, 64, "g_sound_category_volumes"};
inline constexpr GuestGlobal g_sound_fader_slots{0x8004F300u, 32 * 40, "g_sound_fader_slots"};
inline constexpr GuestGlobal g_sound_engine_rate{0x8004F800u, 4, "g_sound_engine_rate"};
inline constexpr GuestGlobal g_sound_engine_word_2800{0x8004F804u, 4, "g_sound_engine_word_2800"};
// The stream voice records (SoundStreamVoice), one per engine voice.
inline constexpr GuestGlobal g_sound_stream_voices{0x8004FA50u, 32 * 24, "g_sound_stream_voices"};
inline constexpr GuestGlobal g_sound_engine_emitters{0x8004FD50u, 4, "g_sound_engine_emitters"};
inline constexpr GuestGlobal g_sound_engine_listeners{0x8004FD54u, 4, "g_sound_engine_listeners"};
inline constexpr GuestGlobal g_sound_emitter_scratch{0x8004FD58u, 68, "g_sound_emitter_scratch"};
// Room for kSoundLimitTableSize = 32 groups, with the count in the byte right after them at
// 0x8004FF20. The candidate and playing tables are built the same way, so a missing bound test on
// any of the three overwrites its own count.
inline constexpr GuestGlobal g_sound_limit_groups{0x8004FDA0u, 32 * 12, "g_sound_limit_groups"};
inline constexpr GuestGlobal g_sound_limit_group_count{0x8004FF20u, 1, "g_sound_limit_group_count"};
inline constexpr GuestGlobal g_sound_limit_candidates{0x8004FF28u, 32 * 28, "g_sound_limit_candidates"};
inline constexpr GuestGlobal g_sound_limit_candidate_count{0x800502A8u, 1, "g_sound_limit_candidate_count"};
inline constexpr GuestGlobal g_sound_limit_playing{0x800502B0u, 32 * 12, "g_sound_limit_playing"};
inline constexpr GuestGlobal g_sound_limit_playing_count{0x80050430u, 1, "g_sound_limit_playing_count"};
inline constexpr GuestGlobal g_sound_voice_links{0x80050440u, 32 * 4, "g_sound_voice_links"};
// A single byte, as is the tail, so the list of free voices is chained by voice number and not by
// address.
inline constexpr GuestGlobal g_sound_free_head{0x800504C0u, 1, "g_sound_free_head"};
inline constexpr GuestGlobal g_sound_free_tail{0x800504C1u, 1, "g_sound_free_tail"};
inline constexpr GuestGlobal g_sound_used_class1{0x800504C2u, 1, "g_sound_used_class1"};
inline constexpr GuestGlobal g_sound_used_class0{0x800504C3u, 1, "g_sound_used_class0"};
inline constexpr GuestGlobal g_sound_priority_links{0x800504C8u, 32 * 4, "g_sound_priority_links"};
// One byte for each of the 256 priority values, holding a voice number rather than an address.
// g_sound_priority_chain has four bytes per value and links the values that are in use, so that
// empty ones need not be searched.
inline constexpr GuestGlobal g_sound_priority_heads{0x80050548u, 256, "g_sound_priority_heads"};
inline constexpr GuestGlobal g_sound_priority_chain{0x80050648u, 256 * 4, "g_sound_priority_chain"};
// Two bytes wide although priorities fit in one, which leaves room for a value outside 0 to 255.
inline constexpr GuestGlobal g_sound_priority_first{0x80050A48u, 2, "g_sound_priority_first"};
inline constexpr GuestGlobal g_sound_engine_handle_serial{0x80050A4Cu, 4, "g_sound_engine_handle_serial"};
inline constexpr GuestGlobal g_sound_handle_nodes{0x80050A50u, 32 * 16, "g_sound_handle_nodes"};
// Each of the 32 nodes is in this list or in the one at g_sound_handle_free. With as many nodes as
// instances, every instance can have a handle of its own.
inline constexpr GuestGlobal g_sound_handle_active{0x80050C50u, 4, "g_sound_handle_active"};
inline constexpr GuestGlobal g_sound_handle_free{0x80050C54u, 4, "g_sound_handle_free"};
// Also g_sound_note_table: the last note of each channel (16 rows per player code, then 32).
inline constexpr GuestGlobal g_sound_channel_last_note{0x80050C60u, 16 * 8 + 32, "g_sound_channel_last_note"};
// Eight player blocks of 16 rows and a master block of 32 rows, 160 in all. Player 2, channel 5
// starts at 2 x 2144 + 5 x 134 = 4958. In the byte tables per channel, such as
// g_sound_channel_last_note, the same channel is element 2 x 16 + 5 = 37.
inline constexpr GuestGlobal g_sound_controller_values{0x80050D00u, 8 * 2144 + 32 * 134, "g_sound_controller_values"};
// Also g_sound_glide_table: 1 while a channel's second switch (the portamento switch) is on.
inline constexpr GuestGlobal g_sound_channel_switch{0x800560C0u, 16 * 8 + 32, "g_sound_channel_switch"};
// Also g_sound_mono_owner_table: the instance that last took each channel.
inline constexpr GuestGlobal g_sound_channel_owners{0x80056160u, 16 * 8 + 32, "g_sound_channel_owners"};
inline constexpr GuestGlobal g_sound_script_count{0x80056200u, 1, "g_sound_script_count"};
inline constexpr GuestGlobal g_sound_script_sample_desc{0x80056208u, 28, "g_sound_script_sample_desc"};
inline constexpr GuestGlobal g_sound_script_cmd{0x80056228u, 8, "g_sound_script_cmd"};

// SoundEngineInstance: instance i drives synthesizer voice i. Two descriptions of the engine
// name some bytes differently; the second name is noted beside the first.
struct SoundEngineInstance {
    static constexpr std::uint32_t kSize = 416;
    static constexpr std::uint32_t kCount = 32;
    static constexpr std::uint32_t kScript = 0x00;          // current script list, 0 = none
    static constexpr std::uint32_t kPosition = 0x04;        // next command
    // There is one return place, so a script called from a called script would overwrite it, and
    // the outer caller could not be reached again.
    static constexpr std::uint32_t kReturnScript = 0x08;    // the one call level
    static constexpr std::uint32_t kReturnPosition = 0x0C;  //
    // Handle word of the next instance of the same handle, -1 = last; for a parent that starts
    // notes, its newest child, and for a child the next older sibling.
    static constexpr std::uint32_t kNextLink = 0x10;
    // Handle word of the previous instance of the handle, -1 = first (a child's newest
    // sibling, or its parent).
    static constexpr std::uint32_t kPreviousLink = 0x14;
    static constexpr std::uint32_t kHandleNode = 0x18;  // the handle's node, held by the first instance
    static constexpr std::uint32_t kReleaseScript = 0x1C;
    static constexpr std::uint32_t kReleasePosition = 0x20;
    static constexpr std::uint32_t kFlags = 0x24;
    // Value << 15; it decays each tick and the allocator takes the smallest (also the start stamp).
    static constexpr std::uint32_t kStealPriority = 0x28;
    static constexpr std::uint32_t kPriorityDecay = 0x2C;  // u16
    static constexpr std::uint32_t kPriorityGroup = 0x2E;  // u8, also the allocation class
    static constexpr std::uint32_t kCategory = 0x2F;       // u8, 255 = none
    // The integer part is in the upper half: a level of 100 is 0x640000. Adding a ramp step works
    // on the whole word, but a comparison with a plain byte needs the shift by 16.
    static constexpr std::uint32_t kLevel = 0x30;          // 16.16
    static constexpr std::uint32_t kBaseLevel = 0x34;
    // The special value 0x800000 is 128 in 16.16, one above the largest seven-bit pan position, so
    // it cannot be mistaken for a real one.
    static constexpr std::uint32_t kPan = 0x38;  // 16.16, 0x800000 = no pan route
    static constexpr std::uint32_t kPanSlideStep = 0x3C;
    static constexpr std::uint32_t kRamp0 = 0x40;
    static constexpr std::uint32_t kRamp1 = 0x44;
    static constexpr std::uint32_t kRamp0Period = 0x48;  // u8
    static constexpr std::uint32_t kRamp1Period = 0x49;  // u8
    static constexpr std::uint32_t kRow = 0x4A;          // u8, 255 = no channel
    static constexpr std::uint32_t kPlayerCode = 0x4B;   // u8, 255 = the master block
    // u8: 1 when the instance has a controller row of its own (also named own row); it is the
    // voice class of the allocator and chooses master fader 22 over 21.
    static constexpr std::uint32_t kVoiceClass = 0x4C;
    static constexpr std::uint32_t kStartNote = 0x4E;        // u16
    static constexpr std::uint32_t kNote = 0x50;             // u16
    static constexpr std::uint32_t kStartLevel = 0x52;       // u8
    static constexpr std::uint32_t kStartPan = 0x53;         // u8
    static constexpr std::uint32_t kStartRow = 0x54;         // u8
    static constexpr std::uint32_t kStartPlayerCode = 0x55;  // u8, also the alternate player code
    static constexpr std::uint32_t kStartCategory = 0x56;    // u8
    static constexpr std::uint32_t kSampleAddress = 0x58;
    // Root note 60 with a rate of 32000 gives 0x3C000000 + 0x7D00 = 0x3C007D00. The rate must stay
    // below 2^24, or it would carry into the note.
    static constexpr std::uint32_t kSampleTuning = 0x5C;  // (root note << 24) + rate
    // Test the whole word for -1 before taking the index: its low byte would be 255, far beyond
    // the 32 instances. A caller's word must also equal the one stored here, because the low byte
    // alone would match a later sound in the same instance.
    static constexpr std::uint32_t kHandle = 0x60;        // handle word, -1 = free; low byte = index
    static constexpr std::uint32_t kScriptId = 0x64;      // u16
    static constexpr std::uint32_t kLoopCounter = 0x68;   // u16
    static constexpr std::uint32_t kBendDown = 0x6A;      // u8
    static constexpr std::uint32_t kBendUp = 0x6B;        // u8
    static constexpr std::uint32_t kVibratoClock = 0x6C;
    static constexpr std::uint32_t kVibratoPeriod = 0x70;
    static constexpr std::uint32_t kVibratoOutput = 0x74;
    // Signed, unlike kVibratoCents next to it. The byte 0xFF means -1 here and 255 there, so one
    // needs sign extension and the other does not.
    static constexpr std::uint32_t kVibratoSemitones = 0x78;  // s8
    static constexpr std::uint32_t kVibratoCents = 0x79;      // u8
    static constexpr std::uint32_t kRamp0Step = 0x7C;
    static constexpr std::uint32_t kRamp1Step = 0x80;
    static constexpr std::uint32_t kLevelRampStep = 0x84;
    static constexpr std::uint32_t kLevelRampTarget = 0x88;
    static constexpr std::uint32_t kGlideElapsed = 0x8C;
    static constexpr std::uint32_t kGlideTime = 0x90;
    // Half a semitone above note 60 is 0x3C8000, so a glide can move in steps far finer than a
    // semitone.
    static constexpr std::uint32_t kGlidePitch = 0x94;   // 16.16 semitones
    static constexpr std::uint32_t kGlideMode = 0x98;    // u8
    // 128 means unchanged and 64 means half. The largest byte, 255, nearly doubles the value, so
    // the result needs a limit after kSendBOffset is added.
    static constexpr std::uint32_t kSendBScale = 0x99;   // u8, /128 (also the auxiliary send scale)
    static constexpr std::uint32_t kSendBOffset = 0x9A;  // u8
    // 0 and -1 are states and not times, so they have to be tested before the word is compared
    // with the clock.
    static constexpr std::uint32_t kWaitTarget = 0x9C;   // 0 = not waiting, -1 = without end
    static constexpr std::uint32_t kLastWake = 0xA0;
    static constexpr std::uint32_t kClock = 0xA4;
    static constexpr std::uint32_t kPanSlideLeft = 0xA8;
    static constexpr std::uint32_t kPanSlideTarget = 0xAC;
    static constexpr std::uint32_t kRamp0Countdown = 0xB0;  // u8
    static constexpr std::uint32_t kRamp1Countdown = 0xB1;  // u8
    static constexpr std::uint32_t kLevelRampLeft = 0xB4;
    // The middle of the 14-bit range 0 to 0x3FFF. Subtract 0x2000 first; the sign then chooses
    // between kBendDown and kBendUp.
    static constexpr std::uint32_t kBend = 0xB8;            // u16, 0x2000 = centre
    static constexpr std::uint32_t kOwner = 0xBA;           // u16, the starter's id (also the sound id)
    static constexpr std::uint32_t kBusy = 0xBD;            // u8, also the stream mark
    static constexpr std::uint32_t kFaderCode = 0xBE;       // u8
    static constexpr std::uint32_t kStartFaderCode = 0xBF;  // u8
    static constexpr std::uint32_t kFineTune = 0xC0;        // s8, cents
    static constexpr std::uint32_t kPreviousNote = 0xC1;    // u8
    static constexpr std::uint32_t kLastGain = 0xC2;        // u16
    // Nine routes of 18 bytes end at 0xC4 + 162 = 0x166, and two bytes of filling bring kLfos to a
    // word boundary. Route 3 starts at 0xC4 + 54 = 0xFA.
    static constexpr std::uint32_t kRoutes = 0xC4;          // 9 x SoundRoute
    static constexpr std::uint32_t kLfos = 0x168;           // 2 x SoundLfo
    // Sixteen s16 take 32 bytes and end the record at 0x1A0 = 416. These belong to one instance;
    // g_sound_script_vars has the same shape but is shared, so a script must say which set it
    // means.
    static constexpr std::uint32_t kVariables = 0x180;      // s16[16]
};
// The flag word of an engine instance.
struct SoundInstanceFlag {
    // Bits of the word at SoundEngineInstance::kFlags. They mix requests, such as kKeyOnRequest,
    // with states, such as kKeyed, so set and clear single bits and do not store a new word over
    // the rest.
    static constexpr std::uint32_t kVoiceWasBusy = 0x1;
    static constexpr std::uint32_t kFirstRun = 0x2;
    static constexpr std::uint32_t kWaitEndsOnStop = 0x4;
    static constexpr std::uint32_t kStopRequested = 0x8;
    static constexpr std::uint32_t kKeyed = 0x10;
    static constexpr std::uint32_t kKeyOnRequest = 0x20;  // also: no voice check in waits
    static constexpr std::uint32_t kDiscard = 0x40;
    static constexpr std::uint32_t kKeyOffRequest = 0x80;
    static constexpr std::uint32_t kTuned = 0x100;
    static constexpr std::uint32_t kEnvelopeSet = 0x200;
    static constexpr std::uint32_t kGlideActive = 0x800;
    static constexpr std::uint32_t kGlideByScript = 0x1000;
    static constexpr std::uint32_t kFirstTickDone = 0x2000;
    static constexpr std::uint32_t kVibrato = 0x4000;
    static constexpr std::uint32_t kVibratoFromRoute = 0x8000;
    static constexpr std::uint32_t kPanSlide = 0x10000;
    static constexpr std::uint32_t kLevelRamp = 0x20000;
    static constexpr std::uint32_t kBendAlways = 0x40000;
    static constexpr std::uint32_t kNoGlideRestart = 0x80000;
    static constexpr std::uint32_t kWaitEndsWithVoice = 0x100000;
    static constexpr std::uint32_t kHold = 0x40000000;
};
// SoundRoute: up to four terms {source, mode, s16 amount 8.8} and the count at +0x10.
struct SoundRoute {
    // Four terms of 4 bytes and the count make 18. That is not a multiple of four, so every other
    // route starts off a word boundary and a term cannot be loaded as one aligned word.
    static constexpr std::uint32_t kSize = 18;
    static constexpr std::uint32_t kCount = 9;
    static constexpr std::uint32_t kTermSize = 4;
    static constexpr std::uint32_t kTermSource = 0;
    static constexpr std::uint32_t kTermMode = 1;
    // An 8.8 amount: 0x0100 is 1, 0x0180 is 1.5 and 0xFF00 is -1. A product with it has to be
    // shifted right by 8 again.
    static constexpr std::uint32_t kTermAmount = 2;
    // kTermsUsed must not go above this. A fifth term would lie at +0x10, on top of the count
    // itself.
    static constexpr std::uint32_t kTermsMax = 4;
    static constexpr std::uint32_t kTermsUsed = 0x10;
};
// SoundLfo: one of an instance's two modulators.
struct SoundLfo {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kClock = 0;
    static constexpr std::uint32_t kPeriod = 4;
    // Read as s16; two bytes of filling follow, so that the second modulator's clock at +12 is
    // word-aligned.
    static constexpr std::uint32_t kOutput = 8;  // s16
};
// One slot holds two independent ramps, A and B, each with a level, a target, a step and a time in
// the same order. A field of B is the one of A + 0x18, and the handle, group and end action stand
// between the two.
struct SoundFaderSlot {
    static constexpr std::uint32_t kSize = 40;
    static constexpr std::uint32_t kLevelA = 0x00;
    static constexpr std::uint32_t kTargetA = 0x04;
    static constexpr std::uint32_t kStepA = 0x08;
    static constexpr std::uint32_t kTimeA = 0x0C;
    static constexpr std::uint32_t kHandle = 0x10;
    static constexpr std::uint32_t kGroup = 0x14;
    static constexpr std::uint32_t kEndAction = 0x15;
    static constexpr std::uint32_t kLevelB = 0x18;
    static constexpr std::uint32_t kTargetB = 0x1C;
    static constexpr std::uint32_t kStepB = 0x20;
    static constexpr std::uint32_t kTimeB = 0x24;
    static constexpr std::uint32_t kCount = 32;
};
// The controller table: block b (player code, 8 for code 255) at the table + 2144 b.
inline constexpr std::uint32_t kSoundControllerRow = 134;
// 16 rows of 134 bytes. It is the distance between blocks and not the size of the last one, which
// has 32 rows and takes 4288 bytes.
inline constexpr std::uint32_t kSoundControllerBlock = 2144;
// Must be turned into block 8 before it is multiplied: 255 x 2144 = 546720 would lie far behind
// the table, which has 21440 bytes.
inline constexpr std::uint8_t kSoundMasterPlayerCode = 255;
inline constexpr std::uint8_t kSoundNoRow = 255;

// SoundHandleNode: one registered sound handle.
struct SoundHandleNode {
    static constexpr std::uint32_t kSize = 16;
    static constexpr std::uint32_t kCount = 32;
    static constexpr std::uint32_t kNext = 0x0;
    static constexpr std::uint32_t kPrevious = 0x4;
    static constexpr std::uint32_t kHandle = 0x8;
    // The way from a handle to its sounds: find the node with kHandle, take the low byte of this
    // word as the first instance, then follow kNextLink until -1. When the first instance ends
    // while others go on, this word has to move to the next.
    static constexpr std::uint32_t kFirstWord = 0xC;  // handle word of the first instance
};

// SoundDefinition: what a sound id starts (a SoundRecord of a kind-1 group).
struct SoundDefinition {
    // The low half is stored in the opposite byte order to the high half. Bytes 0x12 0x34 at +2
    // and 0x56 0x78 at +4 give the start word 0x12347856, so a plain 32-bit read from +2 would be
    // wrong.
    static constexpr std::uint32_t kWordHigh = 2;  // bytes +2, +3: bits 31..16 of the start word
    static constexpr std::uint32_t kWordLow = 4;   // byte +4: bits 7..0, byte +5: bits 15..8
    static constexpr std::uint32_t kVolume = 6;
    static constexpr std::uint32_t kPan = 7;
    static constexpr std::uint32_t kStartByte = 8;
    static constexpr std::uint32_t kFaderCode = 9;
};

// Positional sound: the records callers own and link in, and the limiter's tables.
struct SoundListenerRecord {
    // The caller provides this memory and the engine keeps its address in a linked list. It must
    // stay in place until it is unlinked, since the neighbours' links point into it.
    static constexpr std::uint32_t kSize = 136;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kFlags = 0x08;  // bit 0: Doppler for every emitter
    static constexpr std::uint32_t kPosition = 0x0C;
    static constexpr std::uint32_t kVelocity = 0x18;
    static constexpr std::uint32_t kForward = 0x24;
    static constexpr std::uint32_t kSide = 0x30;
    static constexpr std::uint32_t kUp = 0x3C;
    // Twelve floats are 48 bytes and end at kFrontRange, 0x48 + 0x30 = 0x78. They depend on the
    // position and the direction vectors, so a change to those needs the transform worked out
    // again.
    static constexpr std::uint32_t kTransform = 0x48;  // 12 floats
    static constexpr std::uint32_t kFrontRange = 0x78;
    static constexpr std::uint32_t kBackRange = 0x7C;
    static constexpr std::uint32_t kSpeedOfSound = 0x80;
    static constexpr std::uint32_t kGain = 0x84;
};
struct SoundEmitterRecord {
    // The same size as g_sound_emitter_scratch, which can therefore stand in for one emitter
    // record.
    static constexpr std::uint32_t kSize = 68;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kState = 0x08;
    static constexpr std::uint32_t kPosition = 0x0C;
    static constexpr std::uint32_t kVelocity = 0x18;
    static constexpr std::uint32_t kRange = 0x24;
    static constexpr std::uint32_t kNearGain = 0x28;
    static constexpr std::uint32_t kFarGain = 0x2C;
    static constexpr std::uint32_t kCurve = 0x30;
    static constexpr std::uint32_t kHandle = 0x34;
    static constexpr std::uint32_t kGroupKey = 0x38;
    static constexpr std::uint32_t kSoundId = 0x3C;      // u16
    static constexpr std::uint32_t kPersistence = 0x3E;  // u16
    static constexpr std::uint32_t kFadeIn = 0x40;
};
struct SoundEmitterState {
    static constexpr std::uint32_t kLimited = 0x1;
    static constexpr std::uint32_t kPersistent = 0x2;
    static constexpr std::uint32_t kStopWhenSilent = 0x4;
    static constexpr std::uint32_t kDoppler = 0x8;
    static constexpr std::uint32_t kRegistered = 0x10000;
    static constexpr std::uint32_t kStartPending = 0x20000;
    static constexpr std::uint32_t kRemove = 0x40000;
    static constexpr std::uint32_t kSilenced = 0x80000;
    static constexpr std::uint32_t kFadingIn = 0x100000;
    // Splits the state word: callers own the lower 16 bits, the engine the upper ones. Masking
    // 0x30003 leaves 0x3, which drops kRegistered and kStartPending, so a caller cannot pass
    // engine states in by mistake.
    static constexpr std::uint32_t kCallerBits = 0xFFFF;
};
// Gathers the emitters with one kGroupKey. Each group heads two lists, one of sounds that want to
// start and one of those already playing, which the limiter weighs against each other by volume.
struct SoundLimitGroup {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kKey = 0x0;
    static constexpr std::uint32_t kCandidates = 0x4;
    static constexpr std::uint32_t kPlaying = 0x8;
};
struct SoundLimitCandidate {
    static constexpr std::uint32_t kSize = 28;
    static constexpr std::uint32_t kNext = 0x00;
    // Five four-byte values fill 0x04 to 0x17. They are kept with the candidate, so a sound that
    // wins a place can be started without working them out again.
    static constexpr std::uint32_t kValues = 0x04;  // volume, side, height, front/back, Doppler
    static constexpr std::uint32_t kEmitter = 0x18;
};
// Carries just the volume where a candidate has five values, so kEmitter is at 0x8 here and at
// 0x18 there. The two kinds of node cannot be walked with the same offsets.
struct SoundLimitPlaying {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kNext = 0x0;
    static constexpr std::uint32_t kVolume = 0x4;
    static constexpr std::uint32_t kEmitter = 0x8;
};
// Shared bound of the group, candidate and playing tables. An emitter that finds its table full
// has no record there, so the code adding one must handle that case.
inline constexpr std::uint32_t kSoundLimitTableSize = 32;

// SoundStreamVoice: a synthesizer voice looping over a ring that a refill routine keeps fed.
struct SoundStreamVoice {
    // Record v belongs to engine voice v, at g_sound_stream_voices + 24 v. The last one ends at
    // 0x8004FA50 + 768 = 0x8004FD50, the head of the emitter list.
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kActive = 0x00;
    static constexpr std::uint32_t kRefill = 0x04;
    static constexpr std::uint32_t kRing = 0x08;
    static constexpr std::uint32_t kLength = 0x0C;
    static constexpr std::uint32_t kPosition = 0x10;
    static constexpr std::uint32_t kUser = 0x14;
};

// --- Stream player ---
inline constexpr GuestGlobal g_sound_stream_started{0x8002D480u, 1, "g_sound_stream_started"};
inline constexpr GuestGlobal g_sound_stream_bank_owned{0x8002D484u, 1, "g_sound_stream_bank_owned"};
// Two complete streams with their coded data inside: 2 x 4648 = 9296 bytes, ending at
// g_sound_stream_handle_next. The output buffers are outside, and g_sound_stream_buffers has one
// address for each stream.
inline constexpr GuestGlobal g_sound_streams{0x80056230u, 2 * 4648, "g_sound_streams"};
inline constexpr GuestGlobal g_sound_stream_handle_next{0x80058680u, 4, "g_sound_stream_handle_next"};
inline constexpr GuestGlobal g_sound_stream_bank_source{0x80058684u, 4, "g_sound_stream_bank_source"};
inline constexpr GuestGlobal g_sound_stream_bank_base{0x80058688u, 4, "g_sound_stream_bank_base"};
inline constexpr GuestGlobal g_sound_stream_bank_table{0x8005868Cu, 4, "g_sound_stream_bank_table"};
inline constexpr GuestGlobal g_sound_stream_bank_count{0x80058690u, 4, "g_sound_stream_bank_count"};
inline constexpr GuestGlobal g_sound_stream_buffers{0x80058698u, 8, "g_sound_stream_buffers"};
inline constexpr GuestGlobal g_sound_stream_flags{0x800586A0u, 4, "g_sound_stream_flags"};
inline constexpr GuestGlobal g_sound_stream_lock{0x800586A8u, 24, "g_sound_stream_lock"};
inline constexpr GuestGlobal g_sound_stream_lock_buffer{0x800586C0u, 4, "g_sound_stream_lock_buffer"};

struct SoundStream {
    static constexpr std::uint32_t kSize = 4648;
    // The decoder is the start of the stream record, so the address of a stream is also that of
    // its decoder. Its 400 bytes end at 0x190, where kDma follows.
    static constexpr std::uint32_t kDecoder = 0x000;  // SoundStreamDecoder, 400 bytes
    static constexpr std::uint32_t kDma = 0x190;
    static constexpr std::uint32_t kRom = 0x194;
    static constexpr std::uint32_t kRing = 0x198;
    static constexpr std::uint32_t kCapacity = 0x19C;
    static constexpr std::uint32_t kCoded = 0x1A0;  // 4096 bytes
    static constexpr std::uint32_t kBlocksLeft = 0x11A0;
    static constexpr std::uint32_t kHeaderLow = 0x11A2;
    static constexpr std::uint32_t kWordsLeft = 0x11A4;
    static constexpr std::uint32_t kDrain = 0x11A8;
    static constexpr std::uint32_t kDmaQueue = 0x11AC;
    static constexpr std::uint32_t kDmaQueueBuffer = 0x11C4;
    // Counts bits, whereas kConsumedBytes and kFetchedBytes count bytes. A comparison needs the
    // factor of 8: bit position 8192 is byte 1024, the end of the first chunk.
    static constexpr std::uint32_t kBitPosition = 0x11C8;
    static constexpr std::uint32_t kConsumedBytes = 0x11CC;
    static constexpr std::uint32_t kFetchedBytes = 0x11D0;
    static constexpr std::uint32_t kConsumedSamples = 0x11D4;
    static constexpr std::uint32_t kWrittenSamples = 0x11D8;
    static constexpr std::uint32_t kDmaPending = 0x11DC;
    static constexpr std::uint32_t kFillState = 0x11DD;
    static constexpr std::uint32_t kBudget = 0x11DE;
    static constexpr std::uint32_t kSecondQueue = 0x11E0;
    static constexpr std::uint32_t kSecondQueueBuffer = 0x11F8;
    static constexpr std::uint32_t kSlotState = 0x1200;
    static constexpr std::uint32_t kMix1 = 0x1201;
    static constexpr std::uint32_t kMix2 = 0x1202;
    static constexpr std::uint32_t kMix3 = 0x1203;
    static constexpr std::uint32_t kPriority = 0x1204;
    static constexpr std::uint32_t kRate = 0x1208;
    static constexpr std::uint32_t kVoice = 0x120C;
    static constexpr std::uint32_t kBuffer = 0x1210;
    static constexpr std::uint32_t kBufferCapacity = 0x1214;
    static constexpr std::uint32_t kStopCountdown = 0x1218;
    // Stands apart from kMix1 to kMix3 and directly after the one-byte kStopCountdown, so the four
    // mix bytes cannot be copied as one block.
    static constexpr std::uint32_t kMix4 = 0x1219;
    static constexpr std::uint32_t kPlayed = 0x121C;
    static constexpr std::uint32_t kLength = 0x1220;  // f32
    static constexpr std::uint32_t kHandle = 0x1224;
    static constexpr std::uint32_t kCodedBytes = 4096;
    // A quarter of kCodedBytes, so the coded buffer is refilled in four chunks at offsets 0, 1024,
    // 2048 and 3072 and then starts again at 0.
    static constexpr std::uint32_t kChunkBytes = 1024;
};
// SoundStreamDecoder fields (the first 400 bytes of a SoundStream).
struct SoundStreamDecoder {
    static constexpr std::uint32_t kSize = 400;
    // 160 samples of two bytes take 320 = 0x140 bytes, right up to kFilter. This is state carried
    // from one decoded frame to the next, so a stream that starts over needs it cleared.
    static constexpr std::uint32_t kHistory = 0x000;  // s16[160]
    static constexpr std::uint32_t kFilter = 0x140;   // i32[8]
    static constexpr std::uint32_t kMsr = 0x164;
    static constexpr std::uint32_t kLag = 0x166;
    // Two sets of eight s16, 16 bytes each: the second is at 0x178 and ends at kLarSet, 0x188.
    // With two sets the previous frame's values are still there when the new ones are written.
    static constexpr std::uint32_t kLarSets = 0x168;  // 2 x s16[8]
    static constexpr std::uint32_t kLarSet = 0x188;
    static constexpr std::uint32_t kSpeechLeft = 0x18A;
    static constexpr std::uint32_t kSilenceLeft = 0x18C;
};

// --- Game-image values the engine reads ---
inline constexpr std::uint32_t kSoundCacheClassTable = 0x8002C5D0u;  // u16[5]
inline constexpr std::uint32_t kSoundRandomSeed = 0x8002CC50u;
// 128 floats for the steps up, followed directly by 128 for the steps down at 0x8002C640 + 512 =
// 0x8002C840. An index of 128 in the first table silently reads the second.
inline constexpr std::uint32_t kSoundSemitoneUp = 0x8002C640u;    // f32[128]
inline constexpr std::uint32_t kSoundSemitoneDown = 0x8002C840u;  // f32[128]
// One entry more than the 128 values of a seven-bit volume. This lets code that interpolates
// between entry v and v + 1 also work for v = 127.
inline constexpr std::uint32_t kSoundVolumeCurve = 0x8002CA40u;   // f32[129]
inline constexpr std::uint32_t kSoundBalanceCurve = 0x8002CC44u;  // f32[3]
// 1024 entries for a quarter wave stand for 4096 steps in a full cycle. The second quarter reads
// the table backwards, and the second half repeats the first with the sign turned.
inline constexpr std::uint32_t kSoundSineQuarter = 0x8002CC54u;   // s16[1024]
inline constexpr std::uint32_t kSoundInfoTextFlag = 0x8002D890u;
inline constexpr std::uint32_t kSoundInfoText = 0x8002D8A4u;
inline constexpr std::uint32_t kSoundBlocksFactor = 0x8002D8B8u;      // f32
inline constexpr std::uint32_t kSoundBlocksFactorLong = 0x8002D8BCu;  // f32
inline constexpr std::uint32_t kSoundCacheFactor = 0x8002D8C0u;       // f32
inline constexpr std::uint32_t kSoundCacheFactorLong = 0x8002D8C4u;   // f32
inline constexpr std::uint32_t kSoundGainOverall = 0x8002D910u;
inline constexpr std::uint32_t kSoundGainEffect = 0x8002D914u;
inline constexpr std::uint32_t kSoundGainPanCentreA = 0x8002D918u;
inline constexpr std::uint32_t kSoundGainPanCentreB = 0x8002D91Cu;
inline constexpr std::uint32_t kSoundGainAux = 0x8002D920u;
inline constexpr std::uint32_t kSoundSemitoneFactor = 0x8002D924u;
// In 4.12 format 4096 is 1. Entry 0 is 4096, entry 7 about 6137 and entry 12 is 8192, an octave.
// The thirteenth entry lets a fraction between semitones 11 and 12 be interpolated.
inline constexpr std::uint32_t kSoundSemitoneTable = 0x8002D460u;    // u16[13], 2^(s/12) in 4.12
inline constexpr std::uint32_t kSoundDopplerTime = 0x8002D900u;      // f32
inline constexpr std::uint32_t kSoundLimitMarginHigh = 0x8002D904u;  // f32
inline constexpr std::uint32_t kSoundLimitMarginLow = 0x8002D908u;   // f32
inline constexpr std::uint32_t kSoundFadeInStep = 0x8002D90Cu;       // f32

// --- Engine routines reached by guest address ---
// This part of the engine.
inline constexpr std::uint32_t kSoundAudioThreadEntry = 0x80010A40u;
// This and the addresses below are entry points in the guest image. They are multiples of four, as
// MIPS instructions require, and have to name the same routine that is registered at that address.
inline constexpr std::uint32_t kSoundFrameRoutine = 0x80013DECu;  // also sound_audio_frame
inline constexpr std::uint32_t kSoundCopyRequestsFlush = 0x80010450u;
inline constexpr std::uint32_t kSoundStreamService = 0x8002574Cu;
inline constexpr std::uint32_t kSoundStreamVoiceCallback = 0x80024FD4u;
inline constexpr std::uint32_t kSoundStreamDmaDefault = 0x8002506Cu;
inline constexpr std::uint32_t kSoundSampleHook = 0x80014CFCu;
// The engine parts above: instances, scripts, faders, controllers, handles, allocation.
inline constexpr std::uint32_t kSoundEmittersUpdate = 0x8001DDE0u;
inline constexpr std::uint32_t kSoundInstancesUpdate = 0x8001A658u;
inline constexpr std::uint32_t kSoundNoteStart = 0x8001A270u;
inline constexpr std::uint32_t kSoundFaderRamp = 0x8001B9F8u;
inline constexpr std::uint32_t kSoundHandleRelease = 0x8001B8C4u;
inline constexpr std::uint32_t kSoundHandleNotesOff = 0x8001FA18u;
inline constexpr std::uint32_t kSoundEngineHandleAlive = 0x800201D0u;
inline constexpr std::uint32_t kSoundControllerWrite = 0x80020610u;
inline constexpr std::uint32_t kSoundControllerRowReset = 0x80020820u;
// Works on tables sorted by their key, such as the SoundRecord arrays. A table that is edited must
// be in order again before the next search.
inline constexpr std::uint32_t kSoundBinarySearch = 0x8001E864u;  // also sound_bsearch
inline constexpr std::uint32_t kSoundHandlePoolInit = 0x8001E9B0u;
inline constexpr std::uint32_t kSoundVoiceListsInit = 0x8001F864u;
inline constexpr std::uint32_t kSoundChannelOwnersInit = 0x800218CCu;
inline constexpr std::uint32_t kSoundVoiceAllocate = 0x8001F13Cu;
inline constexpr std::uint32_t kSoundVoiceFree = 0x8001F6ECu;
// Keeps g_sound_priority_links, the heads and the chain in step. A changed priority has to go
// through it, since writing the value alone would leave the voice listed under the old one.
inline constexpr std::uint32_t kSoundPriorityInsert = 0x8001EF8Cu;
inline constexpr std::uint32_t kSoundInstanceUnlinkHandle = 0x8001EB10u;
// The engine's API entries the game's start-up calls.
inline constexpr std::uint32_t kSoundEngineConfigSet = 0x80020598u;
inline constexpr std::uint32_t kSoundEngineStopAll = 0x80020274u;
inline constexpr std::uint32_t kSoundEngineIsIdle = 0x800202C4u;
inline constexpr std::uint32_t kSoundEngineFade = 0x8002043Cu;
inline constexpr std::uint32_t kSoundEngineFade2122 = 0x80020494u;
// The halt-flag entry (0x800205E4) is kSoundEngineSetHaltFlag of game/core_services/service_threads.h,
// beside the retrace-callback thread that calls it on pre-NMI.

// Every global above, for the overlap test.
GuestGlobals sound_globals();

}  // namespace game
