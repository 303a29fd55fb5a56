// Sound handles. A sound started from its definition gets a registry handle for its first
// instance; its further instances are chained behind it. Lookups read the registry without
// the lock; stopping only marks the instances, and their scripts end them in later frames.
#include "game/sound/engine_handles.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/note_start.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using D = SoundDefinition;
using I = SoundEngineInstance;

// As a volume or pan argument this value means "use the definition's own". A literal 255 therefore
// cannot be requested by a caller.
constexpr std::uint8_t kDefault = 255;
constexpr std::uint8_t kOwnRow = 0x80;

}  // namespace

// Gathers one start request from the definition and returns whatever start_note returns. An
// unknown id gives -1 before anything is started.
std::uint32_t play_sound_by_id(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint8_t volume,
                               std::uint8_t pan) {
    const std::uint32_t definition = find_sound_record(rdram, ctx, id);
    if (definition == 0) return kNoHandle;
    if (volume == kDefault) volume = mem_u8(rdram, definition + D::kVolume);
    if (pan == kDefault) pan = mem_u8(rdram, definition + D::kPan);
    // The four bytes are not in plain order: the upper half is stored high byte first, the lower
    // half low byte first. Bytes 12 34 at kWordHigh and 78 56 at kWordLow give 0x12345678.
    const std::uint32_t word = (static_cast<std::uint32_t>(mem_u8(rdram, definition + D::kWordHigh)) << 24) |
                               (static_cast<std::uint32_t>(mem_u8(rdram, definition + D::kWordHigh + 1)) << 16) |
                               (static_cast<std::uint32_t>(mem_u8(rdram, definition + D::kWordLow + 1)) << 8) |
                               mem_u8(rdram, definition + D::kWordLow);
    NoteStart start;
    start.reference = word;
    // The top bit is forced on whatever the definition holds, so a start byte of 0x3C goes out as
    // 0xBC.
    start.note = static_cast<std::uint8_t>(mem_u8(rdram, definition + D::kStartByte) | kOwnRow);
    start.velocity = volume;
    start.pan = pan;
    start.row = kSoundNoRow;
    start.player_code = kSoundMasterPlayerCode;
    start.start_argument = 0;
    start.slot = 255;
    start.fader_code = mem_u8(rdram, definition + D::kFaderCode);
    start.priority_adjustment = 0;
    return start_note(rdram, ctx, start);
}

// Turns the public handle into the handle word of its first instance. The result is not checked
// against the instance itself, so callers that go on to touch the instance test it with
// word_is_current first.
std::uint32_t lookup_engine_handle(const std::uint8_t* rdram, std::uint32_t handle) {
    if (handle == kNoHandle) return kNoHandle;
    const std::uint32_t node = find_handle_node(rdram, handle);
    return node == 0 ? kNoHandle : mem_u32(rdram, node + SoundHandleNode::kFirstWord);
}

// Walks the chain from the first instance through the next links and sets the stop flag on each
// one reached. The result becomes 0 as soon as one instance is marked, even if the walk then
// breaks off early.
std::int32_t mark_handle_stop(std::uint8_t* rdram, std::uint32_t handle) {
    if (!sound_engine_started(rdram)) return -1;
    std::int32_t result = -1;
    std::uint32_t word = lookup_engine_handle(rdram, handle);
    for (std::uint32_t step = 0; word != kNoHandle && step < kChainStepLimit; ++step) {
        // An instance that has since been given to another sound carries a different word. Ending
        // the walk here keeps that other sound from being stopped.
        if (!word_is_current(rdram, word)) break;
        const std::uint32_t instance = instance_of_word(word);
        // The new flag is merged into the old ones, because the same word holds the rest of the
        // instance's state flags.
        set_instance_flags(rdram, instance, instance_flags(rdram, instance) | SoundInstanceFlag::kStopRequested);
        result = 0;
        word = mem_u32(rdram, instance + I::kNextLink);
    }
    return result;
}

// The id is cut to 16 bits, volume and pan to 8, so a volume argument of 0x1FF also counts as 255
// and selects the default.
void sound_play_by_id(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, play_sound_by_id(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)),
                                              static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                                              static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2))));
}

void sound_engine_handle_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, lookup_engine_handle(rdram, arg_u32(rdram, ctx, 0)));
}

void sound_engine_handle_alive(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, lookup_engine_handle(rdram, handle) == kNoHandle ? kNoHandle : handle);
}

void sound_handle_mark_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mark_handle_stop(rdram, arg_u32(rdram, ctx, 0)));
}

// The locked form of mark_handle_stop. A stopped engine is answered with -1 before the lock is
// taken, so that path has nothing to give back.
void sound_engine_handle_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    if (!sound_engine_started(rdram)) {
        runtime::return_s32(ctx, -1);
        return;
    }
    take_sound_lock(rdram, ctx);
    const std::int32_t result = mark_handle_stop(rdram, handle);
    give_sound_lock(rdram, ctx);
    runtime::return_s32(ctx, result);
}

void sound_handle_read_accumulator(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t word = lookup_engine_handle(rdram, arg_u32(rdram, ctx, 0));
    std::uint32_t value = 0;
    // This also covers a failed lookup, since word_is_current is false for -1; value then stays 0.
    if (word_is_current(rdram, word)) {
        const std::uint32_t instance = instance_of_word(word);
        // While the first-run flag is still set the accumulator is not read and the caller gets 0.
        if ((instance_flags(rdram, instance) & SoundInstanceFlag::kFirstRun) == 0) {
            // Guest words are big-endian, so offset 2 is the low half: an accumulator of
            // 0x00123456 reads as 0x3456.
            value = runtime::mem_u16(rdram, instance + I::kRamp0 + 2);
        }
    }
    runtime::return_u32(ctx, value);
}

namespace {

constexpr runtime::GuestFunctionRow kEngineHandleRows[] = {
    {routine::sound_play_by_id, sound_play_by_id, 0},
    {routine::sound_handle_mark_stop, sound_handle_mark_stop, 0},
    {routine::sound_handle_read_accumulator, sound_handle_read_accumulator, 0},
    {routine::sound_engine_handle_lookup, sound_engine_handle_lookup, 0},
    {routine::sound_engine_handle_stop, sound_engine_handle_stop, 0},
    {routine::sound_engine_handle_alive, sound_engine_handle_alive, 0},
};

}  // namespace

runtime::GuestFunctionRows engine_handle_rows() { return kEngineHandleRows; }

}  // namespace game
