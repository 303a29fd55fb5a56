/*
 * Gives byte offsets, sizes, bit masks and limits through which engine code reaches structures
 * that live in guest memory, as record address plus offset. The structs contain static constants
 * only, so sizeof says nothing about a record; its length is kSize, and element i of an array
 * starts at i * kSize. Offsets share a struct with masks, counts and lengths of separate buffers,
 * so equal numbers need not mean the same thing. Many totals depend on one another: 32 voice
 * entries of 80 bytes plus a 16-byte head give the 2576 bytes of a block record, so a changed
 * limit moves the layouts built on it.
 */
#pragma once
// The sound engine's records: the layout of each record the engine keeps in guest memory, the
// configuration the game hands it, and the engine's fixed constants. The engine's globals
// themselves are declared in the address home (game/symbols/boot_segment_globals.h).
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/guest_global.h"

namespace game {

// SoundEngineConfig: the game's eight operations, called through the function table.
struct SoundEngineConfig {
    // Operation n sits at 4 * n, which makes the table 32 bytes long; kAllocate is n = 6, hence
    // 0x18. The game fills the table, so these positions are fixed by guest data and cannot be
    // reordered here alone.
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
    // The rate is a whole word, while the two fields after it are single bytes at 4 and 5; a
    // halfword access at 4 would merge them.
    static constexpr std::uint32_t kOutputRate = 0x000;
    static constexpr std::uint32_t kOne = 0x004;
    static constexpr std::uint32_t kSixteen = 0x005;
    // 0x106 is not a multiple of four, so the text cannot be reached with aligned word accesses.
    static constexpr std::uint32_t kText = 0x106;
};

// The audio thread and its ring.
inline constexpr std::int32_t kSoundAudioThreadId = 0;
inline constexpr std::int32_t kSoundAudioThreadPriority = 122;
inline constexpr std::uint32_t kSoundAudioStackBytes = 1024;
inline constexpr std::uint32_t kSoundAiQueueSlots = 4;
// The N64 operating system numbers its audio interface event 6; another number would tie the
// message to a different interrupt.
inline constexpr std::uint32_t kSoundAiEvent = 6;
// Has to stay different from kSoundQuitMessage (255), or a thread that receives both could not
// tell a finished buffer from the order to end.
inline constexpr std::uint8_t kSoundAiEventMessage = 1;
inline constexpr std::uint8_t kSoundQuitMessage = 255;
// Room for one block of output: 192 sample frames of 4 bytes, a 16-bit left and a 16-bit right
// sample, make 768. It has to follow any change of kSoundBlockSamples.
inline constexpr std::uint32_t kSoundOutBufferBytes = 768;
// The length of a block in time depends on the output rate: at 32000 Hz, for example, 192 samples
// last 6 ms.
inline constexpr std::uint32_t kSoundBlockSamples = 192;

inline constexpr std::uint32_t kSoundSynthStateBytes = 664;
// Sets the capacity of a SoundBlockRecord and equals SoundEngineInstance::kCount. Since instance i
// drives voice i, neither number can change without the other.
inline constexpr std::uint32_t kSoundMaxVoices = 32;

// SoundBlockRecord: one rendered block of the command list.
struct SoundBlockRecord {
    // 2576 = 16 bytes of head + 32 entries of 80 bytes. Entry i starts at 16 + 80 * i, so entry 31
    // covers 2496 to 2575; an entry count above kSoundMaxVoices would run into the next block
    // record.
    static constexpr std::uint32_t kSize = 2576;
    static constexpr std::uint32_t kEntryCount = 0x00;  // u16
    static constexpr std::uint32_t kDelayPosition = 0x02;
    static constexpr std::uint32_t kResetMask = 0x04;
    static constexpr std::uint32_t kSynthState = 0x08;
    static constexpr std::uint32_t kDelayEffect = 0x0C;
    static constexpr std::uint32_t kEntries = 0x10;
};

// SoundVoiceEntry: one voice's part of a block.
struct SoundVoiceEntry {
    // The two gain arrays fill the first 32 bytes, and the last halfword at 0x4E ends exactly at
    // 80. There is no spare room, so a new field needs a larger kSize here and in
    // SoundBlockRecord.
    static constexpr std::uint32_t kSize = 80;
    static constexpr std::uint32_t kGainStart = 0x00;  // 4 x s32
    static constexpr std::uint32_t kGainStep = 0x10;   // 4 x s32
    static constexpr std::uint32_t kFraction = 0x20;
    static constexpr std::uint32_t kPitch = 0x22;
    // A group takes 12 bytes, so the main group ends at 0x30, where the loop group begins, and
    // that one ends at 0x3C. A piece field's address is the entry + 0x24 or 0x30 + the
    // SoundPieceGroup offset.
    static constexpr std::uint32_t kMainPieces = 0x24;  // piece group
    static constexpr std::uint32_t kLoopPieces = 0x30;  // piece group
    static constexpr std::uint32_t kMainFrames = 0x3C;
    static constexpr std::uint32_t kLoopFrames = 0x3D;
    static constexpr std::uint32_t kMainSubOffset = 0x3E;
    static constexpr std::uint32_t kLoopSubOffset = 0x3F;
    // In format 3 the four-byte address covers 0x40 to 0x43 and therefore also the bytes of
    // kLoopSamples. The format decides how these bytes are read, and writing one form destroys the
    // other.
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
    // One segment can be described as two separate stretches of memory, each with its own address
    // and length. The addresses are words but the lengths are halfwords, so a single piece is
    // limited to 65535 bytes.
    static constexpr std::uint32_t kFirstAddress = 0x0;
    static constexpr std::uint32_t kSecondAddress = 0x4;
    static constexpr std::uint32_t kFirstLength = 0x8;
    static constexpr std::uint32_t kSecondLength = 0xA;
};

// OSTask fields of the audio task.
struct SoundTask {
    // The offsets follow the standard OSTask layout. The gap from 0x20 to 0x2F is the task's stack
    // and output buffer fields, which exist in the structure although they have no names here.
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
// The three sizes serve as a key together with the task type, so they have to match exactly what
// the task carries. Changing one would stop the runtime from recognising the audio task.
inline constexpr std::uint32_t kSoundMicrocodeBootSize = 0xD0;
// 0x1000 bytes is the entire instruction memory of the signal processor.
inline constexpr std::uint32_t kSoundMicrocodeSize = 0x1000;
inline constexpr std::uint32_t kSoundMicrocodeDataSize = 0x800;

// Three words in the order count, source, destination. SoundCopyRequest has the same size but the
// opposite order, so code for one kind cannot be reused on the other: the word at 0 would be a
// count in one and a destination address in the other.
struct SoundDmaRequest {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kCount = 0x0;
    static constexpr std::uint32_t kSource = 0x4;
    static constexpr std::uint32_t kDestination = 0x8;
};
// Two-way linked node with the links at 0 and 4, as in the other doubly linked records here. The
// cached bytes are not inside the node; kBuffer refers to a separate buffer of kBufferBytes, which
// is a length and not an offset.
struct SoundHeaderCacheNode {
    static constexpr std::uint32_t kSize = 20;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kBuffer = 0x08;
    static constexpr std::uint32_t kKey = 0x0C;
    static constexpr std::uint32_t kLifetime = 0x10;  // u16
    static constexpr std::uint32_t kBufferBytes = 256;
};
// The links and the key stand at the same offsets as in SoundHeaderCacheNode, but the buffer field
// does not: it is at 0x14 here and at 0x08 there, where this node has kStart. The buffer is also
// six times as large, 1536 against 256 bytes.
struct SoundSampleCacheNode {
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kStart = 0x08;
    static constexpr std::uint32_t kKey = 0x0C;
    static constexpr std::uint32_t kLoaded = 0x10;
    static constexpr std::uint32_t kBuffer = 0x14;
    static constexpr std::uint32_t kBufferBytes = 1536;
};
// The destination comes first and the count last, the reverse of SoundDmaRequest.
struct SoundCopyRequest {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kDestination = 0x0;
    static constexpr std::uint32_t kSource = 0x4;
    static constexpr std::uint32_t kCount = 0x8;
};
// With 12 bytes a request, a full list takes 48 bytes. A fifth request would lie past that, so the
// count has to be checked before one is added.
inline constexpr std::uint8_t kSoundCopyRequestsMax = 4;

// --- Synthesizer voices ---
struct SoundVoice {
    // 104 is a multiple of 8, which keeps the f64 at kPosition aligned in each element of a voice
    // array; a new size has to remain a multiple of 8. Voice 3, for example, starts at 312 and its
    // position is at 320.
    static constexpr std::uint32_t kSize = 104;
    static constexpr std::uint32_t kState = 0x00;
    static constexpr std::uint32_t kKeyHeld = 0x01;
    static constexpr std::uint32_t kFlags = 0x02;  // u16; bit 0: fetched
    static constexpr std::uint32_t kPitch = 0x04;
    static constexpr std::uint32_t kPosition = 0x08;  // f64
    static constexpr std::uint32_t kLatched = 0x10;
    static constexpr std::uint32_t kLatchedBefore = 0x14;
    // Same shape as kGains at 0x40, four halfwords in eight bytes. The two sets are separate, so
    // writing one leaves the other as it was.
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
    // A float, as are kSustain and the two phase bounds, while the attack, decay and release times
    // are integers. Reading one kind as the other gives a meaningless number without any error.
    static constexpr std::uint32_t kLevel = 0x4C;  // f32
    static constexpr std::uint32_t kElapsed = 0x50;
    static constexpr std::uint32_t kPhaseEnd = 0x54;    // f32
    static constexpr std::uint32_t kPhaseStart = 0x58;  // f32
    static constexpr std::uint32_t kPhase = 0x5C;
    static constexpr std::uint32_t kFormat = 0x5D;
    static constexpr std::uint32_t kEntrySlot = 0x60;
    static constexpr std::uint32_t kStopped = 0x61;
};
// A mask for the halfword at SoundVoice::kFlags, not an offset; set and clear it with OR and AND
// so the other 15 bits survive.
inline constexpr std::uint16_t kSoundVoiceFetched = 0x1;
inline constexpr std::uint16_t kSoundReleaseMs = 20;

// SoundSampleDesc, read with unaligned big-endian word accesses.
struct SoundSampleDesc {
    // Packed to 25 bytes: six words and one format byte. In a run of descriptors the second would
    // start at +25, where none of its words is aligned, so ordinary aligned word loads cannot be
    // used.
    static constexpr std::uint32_t kSize = 0x19;
    static constexpr std::uint32_t kWord0 = 0x00;
    static constexpr std::uint32_t kData = 0x04;
    static constexpr std::uint32_t kStart = 0x08;
    static constexpr std::uint32_t kEnd = 0x0C;
    static constexpr std::uint32_t kLoopStart = 0x10;
    static constexpr std::uint32_t kLoopLength = 0x14;
    static constexpr std::uint32_t kFormat = 0x18;
};

// The packed form of the delay settings. The distances give the element sizes: delays fill 0x02 to
// 0x11, eight halfwords, and gains fill 0x12 to 0x19, eight single bytes. kCoefficients starts at
// 0x1E, after the filter switch.
struct SoundDelayParams {
    static constexpr std::uint32_t kLength = 0x00;
    static constexpr std::uint32_t kTapDelays = 0x02;
    static constexpr std::uint32_t kTapGains = 0x12;
    static constexpr std::uint32_t kTapCount = 0x1A;
    static constexpr std::uint32_t kLevel = 0x1B;
    static constexpr std::uint32_t kFilterOn = 0x1C;
    static constexpr std::uint32_t kCoefficients = 0x1E;
};
// The working form of the same settings, with wider elements: the delays take 32 bytes, eight
// words, where SoundDelayParams has halfwords. The taps must therefore be converted one by one; a
// block copy from the parameters would misplace them.
struct SoundDelayEffect {
    static constexpr std::uint32_t kSize = 72;
    static constexpr std::uint32_t kLine = 0x00;
    static constexpr std::uint32_t kLength = 0x04;
    static constexpr std::uint32_t kTapCount = 0x08;
    static constexpr std::uint32_t kLevel = 0x0A;
    static constexpr std::uint32_t kTapDelays = 0x0C;
    static constexpr std::uint32_t kTapGains = 0x2C;
    static constexpr std::uint32_t kCoefficients = 0x40;
    // A tap count above this breaks both layouts. The ninth delay would fall at 0x0C + 32 = 0x2C
    // here, which is the first gain, and at 0x02 + 16 = 0x12 in the parameters, which is the first
    // gain there.
    static constexpr std::uint32_t kTapsMax = 8;
};

// --- Sound data groups ---
inline constexpr std::int32_t kSoundGroupsMax = 128;

// A 40-byte head: distance, id, kind and eight section offsets. Sections are reached through
// offsets and not addresses, so the data keeps its meaning wherever it is loaded.
struct SoundGroupRecord {
    static constexpr std::uint32_t kDistance = 0x00;
    static constexpr std::uint32_t kId = 0x04;
    static constexpr std::uint32_t kKind = 0x06;
    // The base is record + 8, not the record itself. An offset of 0x20 therefore gives record +
    // 0x28, the first byte after the head. kScripts has the same value because it is the first
    // section.
    static constexpr std::uint32_t kSections = 0x08;  // s32 offsets from record + 8
    static constexpr std::uint32_t kScripts = 0x08;
    static constexpr std::uint32_t kSamples = 0x0C;
    static constexpr std::uint32_t kTable1 = 0x10;
    static constexpr std::uint32_t kTable2 = 0x14;
    static constexpr std::uint32_t kTable3 = 0x18;
    // One slot with two meanings, chosen by kKind, so the kind has to be tested before the section
    // is followed.
    static constexpr std::uint32_t kInstruments = 0x1C;  // kind 1: the sound record table
    static constexpr std::uint32_t kDrums = 0x20;
    static constexpr std::uint32_t kSongEntries = 0x24;
    static constexpr std::uint32_t kSize = 0x28;
};
// A signed value, stored as 0xFFFFFFFF; an unsigned comparison against a widened -1 would miss it.
inline constexpr std::int32_t kSoundChainEnd = -1;
// Ends a list of 16-bit ids, so 0xFFFF itself cannot be listed as an id. An empty list still needs
// this one halfword.
inline constexpr std::uint16_t kSoundIdListEnd = 0xFFFF;

// 132 = 4 bytes for the id + 16 channels of 8 bytes. Channel c starts at 4 + 8 * c, so channel 9
// is at 76 and channel 15 ends the entry.
struct SoundSongEntry {
    static constexpr std::uint32_t kSize = 132;
    static constexpr std::uint32_t kId = 0x00;
    static constexpr std::uint32_t kChannels = 0x04;  // 16 x 8 bytes
    static constexpr std::uint32_t kChannelSize = 8;
};
// The reference is a word, and channel and program are the two single bytes right after it. The
// last two of the eight bytes have no field.
struct SoundProgramRecord {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kReference = 0x0;
    static constexpr std::uint32_t kChannel = 0x4;
    static constexpr std::uint32_t kProgram = 0x5;
};

// The lookup scratch, field by field, as guest addresses.
struct SoundLookupScratch {
    // These constants are complete guest addresses, unlike the offsets in the other structs, so no
    // base is added. The storage is fixed, which means a second lookup of the same kind overwrites
    // the key and result of the first.
    static constexpr std::uint32_t kRegistry0First = g_sound_lookup_scratch.address + 0x00;
    static constexpr std::uint32_t kRegistry0Bucket = g_sound_lookup_scratch.address + 0x04;
    // Eight bytes, the size of a SoundRegistryEntry, so the key can stand in for an entry in a
    // comparison. The id therefore goes to scratch + 0x0C, matching SoundRegistryEntry::kId.
    static constexpr std::uint32_t kRegistry0Key = g_sound_lookup_scratch.address + 0x08;  // id at +4
    static constexpr std::uint32_t kRegistry0Found = g_sound_lookup_scratch.address + 0x10;
    // The 28 bytes up to kSampleFound are exactly one SoundSampleRecord, whose id is its first
    // field. Putting anything else in this stretch would break the key's likeness to a record.
    static constexpr std::uint32_t kSampleKey = g_sound_lookup_scratch.address + 0x18;  // id at +0
    static constexpr std::uint32_t kSampleFound = g_sound_lookup_scratch.address + 0x34;
    static constexpr std::uint32_t kSampleFoundDesc = g_sound_lookup_scratch.address + 0x38;
    static constexpr std::uint32_t kRegistry1Key = g_sound_lookup_scratch.address + 0x40;
    static constexpr std::uint32_t kRegistry1Found = g_sound_lookup_scratch.address + 0x48;
    static constexpr std::uint32_t kRegistry2Key = g_sound_lookup_scratch.address + 0x50;
    static constexpr std::uint32_t kRegistry2Found = g_sound_lookup_scratch.address + 0x58;
    // Twelve bytes lie between this key and its result, against eight for registries 1 and 2; that
    // is the size of a SoundParamRegistryEntry.
    static constexpr std::uint32_t kRegistry3Key = g_sound_lookup_scratch.address + 0x60;
    static constexpr std::uint32_t kRegistry3Found = g_sound_lookup_scratch.address + 0x6C;
    static constexpr std::uint32_t kRecordKey = g_sound_lookup_scratch.address + 0x70;  // id at +0
};

// The reference count is a halfword at 0x6. In SoundParamRegistryEntry the same offset is the
// parameter and the count is at 0x8, so code that changes counts has to know which entry type it
// holds.
struct SoundRegistryEntry {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kData = 0x0;
    static constexpr std::uint32_t kId = 0x4;
    static constexpr std::uint32_t kReferences = 0x6;
};
// Four bytes longer than SoundRegistryEntry to make room for the parameter. Data and id keep their
// offsets, so only the stride and the count's position differ.
struct SoundParamRegistryEntry {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kData = 0x0;
    static constexpr std::uint32_t kId = 0x4;
    static constexpr std::uint32_t kParameter = 0x6;
    static constexpr std::uint32_t kReferences = 0x8;
};
// An index in front of registry 0: count and first position are halfwords. 512 buckets of 64 ids
// span 32768 ids in a table of 2048 bytes. Id 200, for example, belongs to bucket 3, which covers
// 192 to 255 and sits at byte 12.
struct SoundRegistry0Bucket {
    static constexpr std::uint32_t kSize = 4;
    static constexpr std::uint32_t kCount = 0x0;
    static constexpr std::uint32_t kFirst = 0x2;
    static constexpr std::uint32_t kBuckets = 512;
    static constexpr std::uint32_t kIdsPerBucket = 64;
};
// One bank is three words, and kMax banks take 96 bytes. kMax is the number of banks, not a limit
// on the records that kRecords leads to.
struct SoundSampleBank {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kTable = 0x0;
    static constexpr std::uint32_t kBase = 0x4;
    static constexpr std::uint32_t kRecords = 0x8;
    static constexpr std::int32_t kMax = 8;
};
// Id and uses are halfwords that share the first word. Format and end share the single word
// kFormatEnd, whereas SoundSampleDesc keeps them apart, so a descriptor cannot be copied into this
// record as a block.
struct SoundSampleRecord {
    static constexpr std::uint32_t kSize = 28;
    static constexpr std::uint32_t kId = 0x00;
    static constexpr std::uint32_t kUses = 0x02;
    static constexpr std::uint32_t kOffset = 0x04;
    static constexpr std::uint32_t kAddress = 0x08;
    static constexpr std::uint32_t kWord0 = 0x0C;
    static constexpr std::uint32_t kFormatEnd = 0x10;
    static constexpr std::uint32_t kLoopStart = 0x14;
    static constexpr std::uint32_t kLoopLength = 0x18;
};
// kMax equals kSoundGroupsMax, which leaves one place for each group that can be registered; raise
// both together. The full table takes 1024 bytes.
struct SoundRecordTableEntry {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kGroup = 0x0;
    static constexpr std::uint32_t kCount = 0x2;
    static constexpr std::uint32_t kRecords = 0x4;
    static constexpr std::int32_t kMax = 128;
};
// SoundRecord (also SoundDefinition): 12 bytes sorted by id.
struct SoundRecord {
    // The sort order is a requirement on the data, because a search that halves the range misses
    // ids in an unsorted table. The remaining fields are listed in SoundDefinition.
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kId = 0x0;
    static constexpr std::uint32_t kFaderCode = 0x9;
};
// The last of the 32 fader slots. It comes directly after the eight codes 23 to 30 counted from
// SoundEnginePlayer::kFirstFaderCode.
inline constexpr std::uint8_t kSoundDefaultFaderCode = 31;

// Player codes run from 0 to 7, and the controller table uses block 8 for the master. More players
// would collide with that block and with fader code 31.
inline constexpr std::uint32_t kSoundPlayers = 8;
inline constexpr std::uint32_t kSoundNoteNodes = 256;

// The parts fit without gaps: 64 slots of 16 bytes from 0x128 end at 0x528, 64 fader bytes end at
// 0x568, 64 tracks of 40 bytes end at 0xF68, and the 48-byte transition at 0xFC8 ends at 4088.
// Enlarging any of these records shifts whatever follows it.
struct SoundEnginePlayer {
    static constexpr std::uint32_t kSize = 4088;
    static constexpr std::uint32_t kHandle = 0x000;
    static constexpr std::uint32_t kInstruments = 0x004;
    // 128 bytes long, as is kDrumMap, which gives one byte for each program number from 0 to 127.
    static constexpr std::uint32_t kInstrumentMap = 0x008;
    static constexpr std::uint32_t kDrums = 0x088;
    static constexpr std::uint32_t kDrumMap = 0x08C;
    static constexpr std::uint32_t kSong = 0x10C;
    // Two words give 64 bits, one for each of the kSlotCount slots.
    static constexpr std::uint32_t kSlotMask = 0x110;  // 2 x u32
    static constexpr std::uint32_t kStepFraction = 0x118;
    static constexpr std::uint32_t kStepWhole = 0x11C;
    static constexpr std::uint32_t kHalfStep = 0x120;
    static constexpr std::uint32_t kTempo = 0x124;
    static constexpr std::uint32_t kSlots = 0x128;       // 64 x SoundSlotState
    static constexpr std::uint32_t kSlotFaders = 0x528;  // 64 bytes
    static constexpr std::uint32_t kTracks = 0x568;      // 64 x SoundTrackState
    static constexpr std::uint32_t kTempoMap = 0xF68;
    static constexpr std::uint32_t kTempoNext = 0xF6C;
    static constexpr std::uint32_t kTempoFraction = 0xF70;
    static constexpr std::uint32_t kTempoClock = 0xF74;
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
    // With one code for each player, the eight players take 23 to 30. Codes 21 and 22 below are
    // master faders.
    static constexpr std::uint8_t kFirstFaderCode = 23;
};
// Four words. kFirst and kCurrent are separate so that the start of the list is still known after
// the current place has moved on, as a loop needs.
struct SoundSlotState {
    static constexpr std::uint32_t kSize = 16;
    static constexpr std::uint32_t kFirst = 0x0;
    static constexpr std::uint32_t kCurrent = 0x4;
    static constexpr std::uint32_t kFraction = 0x8;
    static constexpr std::uint32_t kTime = 0xC;
};
// The fields up to 0x17 and the two last values are words, the values at 0x18 and 0x1A halfwords,
// and the four from 0x24 bytes. Each player has 64 of these, one for each slot, which is why kSlot
// fits in a byte.
struct SoundTrackState {
    static constexpr std::uint32_t kSize = 40;
    static constexpr std::uint32_t kFraction = 0x00;
    static constexpr std::uint32_t kTime = 0x04;
    static constexpr std::uint32_t kLastEvent = 0x08;
    static constexpr std::uint32_t kNext = 0x0C;
    static constexpr std::uint32_t kBend = 0x10;
    static constexpr std::uint32_t kModulation = 0x14;
    static constexpr std::uint32_t kBendValue = 0x18;
    static constexpr std::uint32_t kModulationValue = 0x1A;
    static constexpr std::uint32_t kLastBend = 0x1C;
    static constexpr std::uint32_t kLastModulation = 0x20;
    static constexpr std::uint32_t kChannel = 0x24;
    static constexpr std::uint32_t kVelocityOffset = 0x25;
    static constexpr std::uint32_t kNoteOffset = 0x26;
    static constexpr std::uint32_t kSlot = 0x27;
};
// The pool of kSoundNoteNodes nodes takes 256 * 24 = 6144 bytes. The time is held as fraction then
// whole word, the same order as the player's kStepFraction and kStepWhole.
struct SoundNoteNode {
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kHandle = 0x08;
    static constexpr std::uint32_t kEnd = 0x0C;
    static constexpr std::uint32_t kFraction = 0x10;
    static constexpr std::uint32_t kTime = 0x14;
};
// The constants up to kFaders are offsets and those from kMaskGiven on are bits of the word at
// kFlags. kMask0 and kFadeGiven are both 4 for that reason only. The fader list has a count but no
// bit of its own.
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
    static constexpr std::uint32_t kMaskGiven = 0x01;
    static constexpr std::uint32_t kSpeedGiven = 0x02;
    static constexpr std::uint32_t kFadeGiven = 0x04;
    static constexpr std::uint32_t kPairsGiven = 0x08;
    static constexpr std::uint32_t kStartStill = 0x10;
};
// A player has one of these at its end, so only one transition can be stored for each player. The
// first four words describe the fade out and the resume, and the fields from kSong on describe
// what to start.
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
    // 0x28 bytes take in each field through kFlags and stop before kDestination and kArmed, so
    // queuing a transition leaves the receiver's own values of those two alone. A field that must
    // travel with the transition has to lie below this offset.
    static constexpr std::uint32_t kCopied = 0x28;  // bytes copied when a transition is queued
    // From here on the constants are bits of the flag byte at 0x26. They do not match
    // SoundStartOptions: a given mask is 0x10 here and 0x01 there, so flags have to be translated
    // and not copied.
    static constexpr std::uint8_t kPause = 0x01;
    static constexpr std::uint8_t kResume = 0x02;
    static constexpr std::uint8_t kQueue = 0x04;
    static constexpr std::uint8_t kStartPaused = 0x08;
    static constexpr std::uint8_t kMaskGiven = 0x10;
    static constexpr std::uint8_t kSpeedGiven = 0x20;
    static constexpr std::uint8_t kSlotsOff = 0x40;
    static constexpr std::uint8_t kAllSlotsDisabled = 0x80;
};
// The top bit marks a handle as queued. The failure result -1 has this bit set as well, so test
// for -1 before testing the bit.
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
// An ordinary entry and a marker share the same 12 bytes; the halfword at kPattern tells them
// apart and has to be looked at first. The values 0xFFFE and 0xFFFF are therefore not usable as
// pattern numbers.
struct SoundPatternListEntry {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kStart = 0x00;
    static constexpr std::uint32_t kProgram = 0x04;
    static constexpr std::uint32_t kVolume = 0x05;
    static constexpr std::uint32_t kPattern = 0x08;
    // In a loop marker the halfword covers kVelocityOffset too. Bytes 00 05 here mean a jump to
    // index 5, which is byte 60 of the list, whereas in an ordinary entry they would be note
    // offset 0 and velocity offset 5.
    static constexpr std::uint32_t kNoteOffset = 0x0A;  // loop marker: u16 jump index
    static constexpr std::uint32_t kVelocityOffset = 0x0B;
    static constexpr std::uint16_t kLoopMarker = 0xFFFE;
    static constexpr std::uint16_t kEndMarker = 0xFFFF;
};
struct SoundPattern {
    static constexpr std::uint32_t kBend = 0x04;
    static constexpr std::uint32_t kModulation = 0x08;
    static constexpr std::uint32_t kEvents = 0x0C;
};

// SoundEngineInstance: instance i drives synthesizer voice i. Two descriptions of the engine
// name some bytes differently; the second name is noted beside the first.
struct SoundEngineInstance {
    // 416 bytes end exactly after the 16 variables. The nine routes of 18 bytes end at 0x166, and
    // two bytes of padding bring the modulators to a word boundary at 0x168.
    static constexpr std::uint32_t kSize = 416;
    static constexpr std::uint32_t kCount = 32;
    static constexpr std::uint32_t kScript = 0x00;          // current script list, 0 = none
    static constexpr std::uint32_t kPosition = 0x04;        // next command
    // With only one level to return to, a call made inside a called script overwrites the first
    // return place.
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
    static constexpr std::uint32_t kLevel = 0x30;          // 16.16
    static constexpr std::uint32_t kBaseLevel = 0x34;
    // The special value is 128.0 in 16.16, one step above the highest 7-bit pan of 127, so no
    // ordinary pan can equal it.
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
    // Both values share one word. Root note 60 with rate 22050 (0x5622) gives 0x3C005622. The rate
    // has to stay below 1 << 24, or it would change the note.
    static constexpr std::uint32_t kSampleTuning = 0x5C;  // (root note << 24) + rate
    // Because the low byte is the index, an instance is found without a search, and comparing the
    // entire word shows whether it still belongs to that handle. Test for -1 first: its low byte,
    // 255, is outside the 32 instances.
    static constexpr std::uint32_t kHandle = 0x60;        // handle word, -1 = free; low byte = index
    static constexpr std::uint32_t kScriptId = 0x64;      // u16
    static constexpr std::uint32_t kLoopCounter = 0x68;   // u16
    static constexpr std::uint32_t kBendDown = 0x6A;      // u8
    static constexpr std::uint32_t kBendUp = 0x6B;        // u8
    static constexpr std::uint32_t kVibratoClock = 0x6C;
    static constexpr std::uint32_t kVibratoPeriod = 0x70;
    static constexpr std::uint32_t kVibratoOutput = 0x74;
    static constexpr std::uint32_t kVibratoSemitones = 0x78;  // s8
    static constexpr std::uint32_t kVibratoCents = 0x79;      // u8
    static constexpr std::uint32_t kRamp0Step = 0x7C;
    static constexpr std::uint32_t kRamp1Step = 0x80;
    static constexpr std::uint32_t kLevelRampStep = 0x84;
    static constexpr std::uint32_t kLevelRampTarget = 0x88;
    static constexpr std::uint32_t kGlideElapsed = 0x8C;
    static constexpr std::uint32_t kGlideTime = 0x90;
    // One semitone is 0x10000, so a pitch of one and a half semitones is 0x18000.
    static constexpr std::uint32_t kGlidePitch = 0x94;   // 16.16 semitones
    static constexpr std::uint32_t kGlideMode = 0x98;    // u8
    // 128 leaves the value unchanged and 64 halves it.
    static constexpr std::uint32_t kSendBScale = 0x99;   // u8, /128 (also the auxiliary send scale)
    static constexpr std::uint32_t kSendBOffset = 0x9A;  // u8
    // Zero is taken as the idle mark, so a real target time must not be stored as 0.
    static constexpr std::uint32_t kWaitTarget = 0x9C;   // 0 = not waiting, -1 = without end
    static constexpr std::uint32_t kLastWake = 0xA0;
    static constexpr std::uint32_t kClock = 0xA4;
    static constexpr std::uint32_t kPanSlideLeft = 0xA8;
    static constexpr std::uint32_t kPanSlideTarget = 0xAC;
    static constexpr std::uint32_t kRamp0Countdown = 0xB0;  // u8
    static constexpr std::uint32_t kRamp1Countdown = 0xB1;  // u8
    static constexpr std::uint32_t kLevelRampLeft = 0xB4;
    static constexpr std::uint32_t kBend = 0xB8;            // u16, 0x2000 = centre
    static constexpr std::uint32_t kOwner = 0xBA;           // u16, the starter's id (also the sound id)
    static constexpr std::uint32_t kBusy = 0xBD;            // u8, also the stream mark
    static constexpr std::uint32_t kFaderCode = 0xBE;       // u8
    static constexpr std::uint32_t kStartFaderCode = 0xBF;  // u8
    static constexpr std::uint32_t kFineTune = 0xC0;        // s8, cents
    static constexpr std::uint32_t kPreviousNote = 0xC1;    // u8
    static constexpr std::uint32_t kLastGain = 0xC2;        // u16
    static constexpr std::uint32_t kRoutes = 0xC4;          // 9 x SoundRoute
    static constexpr std::uint32_t kLfos = 0x168;           // 2 x SoundLfo
    static constexpr std::uint32_t kVariables = 0x180;      // s16[16]
};
// The flag word of an engine instance.
struct SoundInstanceFlag {
    // Bits of the word at SoundEngineInstance::kFlags. Several are requests that stand until
    // something clears them, so change single bits with OR and AND; storing a fresh word would
    // drop a pending stop or key request.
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
    // Four terms fill 16 bytes, and the count brings the size to 18. This is not a multiple of
    // four, so odd-numbered routes start off a word boundary (route 1 at 0xC4 + 18 = 0xD6), and a
    // term must not be loaded as one aligned word.
    static constexpr std::uint32_t kSize = 18;
    static constexpr std::uint32_t kCount = 9;
    static constexpr std::uint32_t kTermSize = 4;
    static constexpr std::uint32_t kTermSource = 0;
    static constexpr std::uint32_t kTermMode = 1;
    // At 8.8 an amount of 0x0180 means 1.5. Term 2 has its amount at 2 * 4 + 2 = 10 from the start
    // of the route.
    static constexpr std::uint32_t kTermAmount = 2;
    static constexpr std::uint32_t kTermsMax = 4;
    static constexpr std::uint32_t kTermsUsed = 0x10;
};
// SoundLfo: one of an instance's two modulators.
struct SoundLfo {
    // Clock and period are words but the output is a halfword at 8, so two bytes of padding close
    // the record.
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kClock = 0;
    static constexpr std::uint32_t kPeriod = 4;
    static constexpr std::uint32_t kOutput = 8;  // s16
};
// Two independent ramps, A and B, each with level, target, step and time in the same order. B's
// fields lie 0x18 after A's. The 32 slots take 1280 bytes and are numbered 0 to 31.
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
// 2144 = 16 rows of 134 bytes. Row 5 of player 2 starts at 2 * 2144 + 5 * 134 = 4958. The nine
// blocks take 19296 bytes.
inline constexpr std::uint32_t kSoundControllerBlock = 2144;
// Must be turned into block 8 before multiplying; 255 * 2144 would lie far outside the table.
inline constexpr std::uint8_t kSoundMasterPlayerCode = 255;
// Test for this value before computing a row address, since only rows 0 to 15 exist in a block.
inline constexpr std::uint8_t kSoundNoRow = 255;

// SoundHandleNode: one registered sound handle.
struct SoundHandleNode {
    // There are as many nodes as instances, so even 32 handles with one instance each have a node.
    // The node points to the first instance by handle word, and SoundEngineInstance::kHandleNode
    // points back; both sides have to be updated together.
    static constexpr std::uint32_t kSize = 16;
    static constexpr std::uint32_t kCount = 32;
    static constexpr std::uint32_t kNext = 0x0;
    static constexpr std::uint32_t kPrevious = 0x4;
    static constexpr std::uint32_t kHandle = 0x8;
    static constexpr std::uint32_t kFirstWord = 0xC;  // handle word of the first instance
};

// SoundDefinition: what a sound id starts (a SoundRecord of a kind-1 group).
struct SoundDefinition {
    // The word is not stored in plain order: its low half is byte-swapped. Bytes 12 34 56 78 from
    // +2 on give 0x12347856, so a plain word load from +2 would be wrong.
    static constexpr std::uint32_t kWordHigh = 2;  // bytes +2, +3: bits 31..16 of the start word
    static constexpr std::uint32_t kWordLow = 4;   // byte +4: bits 7..0, byte +5: bits 15..8
    static constexpr std::uint32_t kVolume = 6;
    static constexpr std::uint32_t kPan = 7;
    static constexpr std::uint32_t kStartByte = 8;
    static constexpr std::uint32_t kFaderCode = 9;
};

// Positional sound: the records callers own and link in, and the limiter's tables.
struct SoundListenerRecord {
    // The caller supplies this storage and the engine links it through the first two words, so it
    // must stay in place while it is linked.
    static constexpr std::uint32_t kSize = 136;
    static constexpr std::uint32_t kNext = 0x00;
    static constexpr std::uint32_t kPrevious = 0x04;
    static constexpr std::uint32_t kFlags = 0x08;  // bit 0: Doppler for every emitter
    static constexpr std::uint32_t kPosition = 0x0C;
    static constexpr std::uint32_t kVelocity = 0x18;
    static constexpr std::uint32_t kForward = 0x24;
    static constexpr std::uint32_t kSide = 0x30;
    static constexpr std::uint32_t kUp = 0x3C;
    // The 48 bytes run up to kFrontRange. The five fields before it are three floats each, 12
    // bytes apart.
    static constexpr std::uint32_t kTransform = 0x48;  // 12 floats
    static constexpr std::uint32_t kFrontRange = 0x78;
    static constexpr std::uint32_t kBackRange = 0x7C;
    static constexpr std::uint32_t kSpeedOfSound = 0x80;
    static constexpr std::uint32_t kGain = 0x84;
};
// Caller-owned as well, with the same link and vector offsets as the listener up to kVelocity. At
// 0x08 it carries the state word described in SoundEmitterState.
struct SoundEmitterRecord {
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
// The low half belongs to the caller and the bits from 0x10000 up are the engine's own progress
// marks. Replacing the entire word from a caller's value would erase the marks, for example
// kRegistered.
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
    // A mask and not a state: AND with it keeps only the caller's half.
    static constexpr std::uint32_t kCallerBits = 0xFFFF;
};
// One group for each key, with the heads of two lists: emitters that want to play and emitters
// that already do.
struct SoundLimitGroup {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kKey = 0x0;
    static constexpr std::uint32_t kCandidates = 0x4;
    static constexpr std::uint32_t kPlaying = 0x8;
};
// Linked one way only, so removing a node from the middle requires the node before it.
struct SoundLimitCandidate {
    static constexpr std::uint32_t kSize = 28;
    static constexpr std::uint32_t kNext = 0x00;
    // Five words, 0x04 to 0x17, with the Doppler value at 0x14 just before the emitter.
    static constexpr std::uint32_t kValues = 0x04;  // volume, side, height, front/back, Doppler
    static constexpr std::uint32_t kEmitter = 0x18;
};
// Starts with the same link as a candidate but keeps only one value, the volume, so its emitter is
// at 0x8 and not at 0x18.
struct SoundLimitPlaying {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kNext = 0x0;
    static constexpr std::uint32_t kVolume = 0x4;
    static constexpr std::uint32_t kEmitter = 0x8;
};
// At this size the group table takes 384 bytes, the candidates 896 and the playing list 384. A
// table must be checked for room before an element is added.
inline constexpr std::uint32_t kSoundLimitTableSize = 32;

// SoundStreamVoice: a synthesizer voice looping over a ring that a refill routine keeps fed.
struct SoundStreamVoice {
    // Six words. The ring is separate memory described by kRing and kLength, and kRefill is the
    // guest routine that is called to keep it filled.
    static constexpr std::uint32_t kSize = 24;
    static constexpr std::uint32_t kActive = 0x00;
    static constexpr std::uint32_t kRefill = 0x04;
    static constexpr std::uint32_t kRing = 0x08;
    static constexpr std::uint32_t kLength = 0x0C;
    static constexpr std::uint32_t kPosition = 0x10;
    static constexpr std::uint32_t kUser = 0x14;
};

// The decoder state, the coded input and both message queues are stored inside the record, while
// the decoded samples go to the ring that kRing refers to. The last word at 0x1224 ends the record
// at 4648.
struct SoundStream {
    static constexpr std::uint32_t kSize = 4648;
    static constexpr std::uint32_t kDecoder = 0x000;  // SoundStreamDecoder, 400 bytes
    static constexpr std::uint32_t kDma = 0x190;
    static constexpr std::uint32_t kRom = 0x194;
    static constexpr std::uint32_t kRing = 0x198;
    static constexpr std::uint32_t kCapacity = 0x19C;
    // The buffer ends at 0x11A0, directly before kBlocksLeft, so one byte too many would damage
    // the block counter.
    static constexpr std::uint32_t kCoded = 0x1A0;  // 4096 bytes
    static constexpr std::uint32_t kBlocksLeft = 0x11A0;
    static constexpr std::uint32_t kHeaderLow = 0x11A2;
    static constexpr std::uint32_t kWordsLeft = 0x11A4;
    static constexpr std::uint32_t kDrain = 0x11A8;
    // A message queue structure takes 24 bytes, which puts its one-word message buffer at 0x11C4.
    // The second queue is laid out in the same way at 0x11E0.
    static constexpr std::uint32_t kDmaQueue = 0x11AC;
    static constexpr std::uint32_t kDmaQueueBuffer = 0x11C4;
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
    // Separated from the other three mix bytes, so the four cannot be walked as an array from
    // kMix1.
    static constexpr std::uint32_t kMix4 = 0x1219;
    static constexpr std::uint32_t kPlayed = 0x121C;
    static constexpr std::uint32_t kLength = 0x1220;  // f32
    static constexpr std::uint32_t kHandle = 0x1224;
    static constexpr std::uint32_t kCodedBytes = 4096;
    // Four chunks fill the coded buffer of 4096 bytes exactly; the buffer size has to remain a
    // multiple of the chunk.
    static constexpr std::uint32_t kChunkBytes = 1024;
};
// SoundStreamDecoder fields (the first 400 bytes of a SoundStream).
struct SoundStreamDecoder {
    // Must equal SoundStream::kDma (0x190 = 400), since the stream's own fields follow
    // immediately.
    static constexpr std::uint32_t kSize = 400;
    static constexpr std::uint32_t kHistory = 0x000;  // s16[160]
    static constexpr std::uint32_t kFilter = 0x140;   // i32[8]
    static constexpr std::uint32_t kMsr = 0x164;
    static constexpr std::uint32_t kLag = 0x166;
    // Each set takes 16 bytes, so set 0 starts at 0x168 and set 1 at 0x178, and the pair ends at
    // kLarSet. Two sets allow one frame's values to be kept while the next are written.
    static constexpr std::uint32_t kLarSets = 0x168;  // 2 x s16[8]
    static constexpr std::uint32_t kLarSet = 0x188;
    static constexpr std::uint32_t kSpeechLeft = 0x18A;
    static constexpr std::uint32_t kSilenceLeft = 0x18C;
};

// The halt-flag entry (0x800205E4) is kSoundEngineSetHaltFlag of game/core_services/service_threads.h,
// beside the retrace-callback thread that calls it on pre-NMI.

}  // namespace game
