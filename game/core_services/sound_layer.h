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

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_sound_layer_ready{0x8011023Cu, 1, "g_sound_layer_ready"};
inline constexpr GuestGlobal g_sound_instances{0x80110244u, 4, "g_sound_instances"};
inline constexpr GuestGlobal g_sound_instance_count{0x80110264u, 4, "g_sound_instance_count"};
inline constexpr GuestGlobal g_sound_handle_shift{0x801460F8u, 4, "g_sound_handle_shift"};
inline constexpr GuestGlobal g_sound_handle_mask{0x80146104u, 4, "g_sound_handle_mask"};
inline constexpr GuestGlobal g_sound_free_list{0x80143FF8u, 16, "g_sound_free_list"};
inline constexpr GuestGlobal g_sound_voiced_list{0x80144020u, 16, "g_sound_voiced_list"};
inline constexpr GuestGlobal g_sound_active_list{0x80144C50u, 16, "g_sound_active_list"};
inline constexpr GuestGlobal g_sound_lock{0x80142728u, 24, "g_sound_lock"};
inline constexpr GuestGlobal g_sound_lock_message{0x80142768u, 4, "g_sound_lock_message"};
inline constexpr GuestGlobal g_sound_cmd_queue{0x801427A8u, 24, "g_sound_cmd_queue"};
inline constexpr GuestGlobal g_sound_cmd_queue_buffer{0x80142B70u, 128 * 4, "g_sound_cmd_queue_buffer"};
inline constexpr GuestGlobal g_sound_cmd_pool{0x80142DD8u, 128 * 24, "g_sound_cmd_pool"};
// Game data: a byte per sound number, 1 for sounds that wait again when they lose their voice.
inline constexpr std::uint32_t kSoundPersistentFlags = 0x8011F5CCu;

namespace sound_layer {
// The serial of the next handle; its first value comes with the game's data.
inline constexpr GuestGlobal g_sound_handle_serial{0x80110254u, 4, "g_sound_handle_serial"};
}  // namespace sound_layer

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

// SoundEmitter, as far as ending a positional instance touches it.
namespace sound_emitter {
inline constexpr std::uint32_t kOnFreeList = 0x08;
inline constexpr std::uint32_t kOnList = 0x09;
}  // namespace sound_emitter
inline constexpr std::uint32_t kSoundEmitterFreeList = 0x801461B0u;
inline constexpr std::uint32_t kSoundEmitterList = 0x801461E8u;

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

inline constexpr std::uint32_t kSoundCmdAlloc = 0x80091B00u;
inline constexpr std::uint32_t kSoundHandleResolve = 0x80091BA8u;
inline constexpr std::uint32_t kSoundInstanceAlloc = 0x80092278u;
inline constexpr std::uint32_t kSoundInstanceRelease = 0x80095800u;
inline constexpr std::uint32_t kSoundInstanceRequeue = 0x800959DCu;

runtime::GuestFunctionRows sound_layer_rows();
GuestGlobals sound_layer_globals();

}  // namespace game
