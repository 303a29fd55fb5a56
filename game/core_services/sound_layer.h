#pragma once
// The game's sound layer: sound effects asked for by number become 24-byte commands from a
// fixed pool, posted to the queue of the sound command server (guest thread 10), which owns
// the layer's sound instances and hands out their handles. This header holds the records and
// globals every part of the layer shares, and its primitives: take a command record, resolve a
// handle, take an instance, end one, and send one back to wait for a voice.
//
// The sound engine below keeps records of the same names at other addresses (its own handle
// serial, emitters and listeners); the layer's live in namespace sound_layer where the names
// would meet.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace sound_layer {}  // namespace sound_layer

// SoundCommand (24 bytes).
inline constexpr std::uint32_t kSoundCommandSize = 24;
inline constexpr std::uint32_t kSoundCommandCount = 128;
inline constexpr std::uint32_t kSoundCommandMark = 0x0;  // s16, -1 in every command
inline constexpr std::uint32_t kSoundCommandNumber = 0x2;
inline constexpr std::uint32_t kSoundCommandInUse = 0x3;
inline constexpr std::uint32_t kSoundCommandArgument = 0x4;
inline constexpr std::uint32_t kSoundCommandSecond = 0x8;
inline constexpr std::uint32_t kSoundCommandFlagA = 0xC;
inline constexpr std::uint32_t kSoundCommandFlagB = 0xD;
inline constexpr std::uint32_t kSoundCommandThird = 0xC;
inline constexpr std::uint32_t kSoundCommandFourth = 0x10;
inline constexpr std::uint32_t kSoundCommandInstance = 0x14;

// SoundInstance (68 bytes).
namespace sound_instance {
inline constexpr std::uint32_t kSize = 68;
inline constexpr std::uint32_t kNext = 0x00;
inline constexpr std::uint32_t kPrevious = 0x04;
inline constexpr std::uint32_t kList = 0x08;
inline constexpr std::uint32_t kHandle = 0x0C;
inline constexpr std::uint32_t kState = 0x10;  // s32
inline constexpr std::uint32_t kKind = 0x14;   // s32: 0 plain, 1 positional
inline constexpr std::uint32_t kHeld = 0x18;
inline constexpr std::uint32_t kPersistent = 0x19;
inline constexpr std::uint32_t kPending = 0x1A;
inline constexpr std::uint32_t kPriorityBase = 0x1B;
inline constexpr std::uint32_t kPriorityKey = 0x1C;  // s32
inline constexpr std::uint32_t kAge = 0x20;          // float; while voiced: the voice's start time
inline constexpr std::uint32_t kVolume = 0x24;
inline constexpr std::uint32_t kPan = 0x28;
inline constexpr std::uint32_t kBalance = 0x2C;
inline constexpr std::uint32_t kPitch = 0x30;
inline constexpr std::uint32_t kSound = 0x34;    // s32
inline constexpr std::uint32_t kOwner = 0x38;    // s32
inline constexpr std::uint32_t kChannel = 0x3C;  // s32
inline constexpr std::uint32_t kSource = 0x40;   // emitter (kind 1) or sequence (kind 0)
}  // namespace sound_instance

enum SoundInstanceState : std::int32_t {
    kSoundStopped = 0,
    kSoundAskedFor = 1,
    kSoundVoiced = 2,
    kSoundWaiting = 3,
};

enum SoundCommandNumber : std::uint8_t {
    kSoundCmdLoadBank = 0,
    kSoundCmdUnloadBank = 1,
    kSoundCmdPlay = 2,
    kSoundCmdStartVoice = 3,
    kSoundCmdSetParams = 4,
    kSoundCmdDropVoice = 5,
    kSoundCmdStop = 6,
    kSoundCmdStopEverything = 7,
    kSoundCmdHold = 8,
    kSoundCmdReleaseHold = 9,
    kSoundCmdFade = 10,
    kSoundCmdEngineOption = 11,
};

// SoundEmitter (44 bytes): the source of a positional sound, on the emitter list while it sounds.
namespace sound_emitter {
inline constexpr std::uint32_t kSize = 44;
inline constexpr std::uint32_t kOnFreeList = 0x08;
inline constexpr std::uint32_t kOnList = 0x09;
inline constexpr std::uint32_t kPosition = 0x0C;  // 3 floats
inline constexpr std::uint32_t kRange = 0x18;     // 0.0 or less: no fall-off with distance
inline constexpr std::uint32_t kNearGain = 0x1C;
inline constexpr std::uint32_t kFarGain = 0x20;  // the gain at the range
inline constexpr std::uint32_t kPitch = 0x24;
inline constexpr std::uint32_t kHandle = 0x28;
}  // namespace sound_emitter

// --- For resident code (the caller holds g_sound_lock) ---

// The first free command record, marked in use with its mark set; 0 when all are in use.
std::uint32_t take_sound_command(std::uint8_t* rdram);
// The instance a handle names, or 0 for -1, a stale handle or one that names no record.
std::uint32_t resolve_sound_handle(const std::uint8_t* rdram, std::uint32_t handle);
// Takes the head of the free list as a fresh instance on the active list; 0 when none is free.
std::uint32_t take_sound_instance(std::uint8_t* rdram);
void release_sound_instance(std::uint8_t* rdram, std::uint32_t instance);
void requeue_sound_instance(std::uint8_t* rdram, std::uint32_t instance);

// --- Guest routines (none takes the sound lock) ---

// sound_cmd_alloc: v0 the command record, 0 when the pool is used up.
void sound_cmd_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_handle_resolve: a0 handle; v0 the instance or 0.
void sound_handle_resolve(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_instance_alloc: v0 (and s0) the instance; s1 changed.
void sound_instance_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_instance_release: s0 the instance; s1 and s2 changed.
void sound_instance_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_instance_requeue: s0 the instance; s1 changed.
void sound_instance_requeue(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_layer_rows();

}  // namespace game
