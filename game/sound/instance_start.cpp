// Instance start and the note commands. A start finds the script by id, takes a voice from
// the allocator (the start word's middle byte is the priority group the instance joins, its
// low byte the limit on copies of the sound), unlinks the voice's old owner and fills the
// start fields; the first interpreter call then copies them into the working fields. A note
// byte with bit 7 set gives the instance a controller row of its own in the master block.
//
// Op 8 starts a child for a note and links it behind its parent in the parent's chain (the
// parent's next link names its newest child, each child the next older one); op 9 stops the
// children whose handle word matches. Op 31 turns a frequency into a note and fine tune
// through the game's table of the twelve semitone ratios; a ratio at or below the first
// entry (an exact number of octaves) takes semitone 0 with fine tune 0.
#include "game/sound/instance_start.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/controller_table.h"
#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/script_flow_commands.h"
#include "game/sound/sound_registries.h"
#include "game/sound/synth_voices.h"
#include "game/sound/voice_allocation.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundInstanceFlag;
using I = SoundEngineInstance;

// Steal priorities are stored shifted left by 15. This one is 60000 << 15, the same level as
// kStealCap before the shift, so the two values have to change together.
constexpr std::uint32_t kStartStealPriority = 0x75300000u;
// Equal to the step script_priority_decay works out from the start priority with a word 1 of 7500:
// (0x75300000 >> 8) / 7500 = 7680000 / 7500 = 1024.
constexpr std::uint16_t kStartDecay = 1024;
// 0xFFFF << 15, the largest 16-bit priority in its stored form; script_priority_add saturates
// here.
constexpr std::uint32_t kMaxStealPriority = 0x7FFF8000u;
constexpr std::uint32_t kStealCap = 60000;
constexpr std::uint8_t kOwnRow = 0x80;
constexpr std::uint32_t kWaitOp = 4;
constexpr std::uint32_t kNoteSetOp = 25;
constexpr std::uint32_t kSemitones = 12;

// start_instance puts the voice index in the low byte of the handle word, so the voice is read
// back from there. This holds as long as an index fits in 8 bits.
std::uint32_t voice_of(const std::uint8_t* rdram, std::uint32_t instance) {
    return mem_u32(rdram, instance + I::kHandle) & 0xFFu;
}

// The argument is signed so that a sum below zero reaches the clamp as a negative number: 3 - 5
// gives 0, and 120 + 20 gives 127.
std::uint16_t clamped_note(std::int32_t value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 127)); }

// The tail of ops 24, 25 and 26: the fine tune, then the command copy as a plain wait.
std::uint32_t fine_tune_and_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint8_t fine) {
    write_u8(rdram, instance + I::kFineTune, fine);
    const ScriptCommand c(rdram, command);
    // Word 0 becomes the bare wait op, so the note and fine tune operands must have been read out
    // before this point. Word 1 is carried over unchanged for script_wait.
    write_command(rdram, command, kWaitOp, c.word1());
    return script_wait(rdram, ctx, instance, command, 0);
}

// Shared by the set and add commands, which differ just in how they reach the note. It expects a
// note already limited to 0..127.
std::uint32_t set_note_then_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint16_t note, std::uint8_t fine) {
    write_u16(rdram, instance + I::kNote, note);
    // The instance's own note changes either way; the channel's last note follows it only when
    // this instance owns the channel.
    if (is_channel_owner(rdram, instance)) {
        set_channel_last_note(rdram, mem_u8(rdram, instance + I::kRow), mem_u8(rdram, instance + I::kPlayerCode),
                              static_cast<std::uint8_t>(note));
    }
    return fine_tune_and_wait(rdram, ctx, instance, command, fine);
}

}  // namespace

// Returns kNoHandle if the script is unknown or no voice can be had. Otherwise the voice index
// also picks the instance record, so voice i and engine instance i belong together.
std::uint32_t start_instance(std::uint8_t* rdram, GuestCpuContext* ctx, const InstanceStart& s) {
    const auto id = static_cast<std::uint16_t>(s.word >> 16);
    const std::uint32_t script = find_script(rdram, ctx, id);
    // The lookup comes before the allocation, so an unknown id does not take a voice.
    if (script == 0) return kNoHandle;
    std::uint8_t note = s.note;
    const bool own = (note & kOwnRow) != 0;
    const auto group = static_cast<std::uint8_t>(s.word >> 8);
    const std::int32_t index = allocate_voice(rdram, group, static_cast<std::uint8_t>(s.word), s.owner, own ? 1 : 0);
    if (index < 0) return kNoHandle;
    const auto i = static_cast<std::uint32_t>(index);
    const std::uint32_t instance = engine_instance(i);
    // Has to come before the handle and link fields are overwritten below, while the record still
    // describes the voice's previous owner.
    unlink_instance_handle(rdram, instance);
    // Of the previous owner's flags just kKeyed is carried over. Dropping the rest keeps its
    // tuning, envelope and key request marks from acting on the new sound.
    std::uint32_t flags = (instance_flags(rdram, instance) & F::kKeyed) | F::kFirstRun;
    if (voice_is_active(rdram, i)) flags |= F::kVoiceWasBusy;
    set_instance_flags(rdram, instance, flags);
    write_u32(rdram, instance + I::kWaitTarget, 0);
    // The new row has the voice's own index as its number and sits under the master player code,
    // and it is reset before use. Bit 7 is stripped here and is already clear in the other branch,
    // so the note stored below is 0..127 on both paths.
    if (own) {
        write_u8(rdram, instance + I::kVoiceClass, 1);
        note &= 0x7F;
        reset_channel(rdram, i, kSoundMasterPlayerCode);
        write_u8(rdram, instance + I::kStartRow, static_cast<std::uint8_t>(i));
        write_u8(rdram, instance + I::kStartPlayerCode, kSoundMasterPlayerCode);
    } else {
        write_u8(rdram, instance + I::kVoiceClass, 0);
        write_u8(rdram, instance + I::kStartRow, s.row);
        write_u8(rdram, instance + I::kStartPlayerCode, s.player_code);
    }
    write_u16(rdram, instance + I::kScriptId, id);
    write_u32(rdram, instance + I::kStealPriority, kStartStealPriority);
    write_u16(rdram, instance + I::kPriorityDecay, kStartDecay);
    write_u16(rdram, instance + I::kOwner, s.owner);
    write_u32(rdram, instance + I::kScript, script);
    // Commands are 8 bytes long, so first command 3 starts at script + 24. Just the low 16 bits of
    // the index count.
    write_u32(rdram, instance + I::kPosition, script + 8u * (s.first_command & 0xFFFFu));
    write_u16(rdram, instance + I::kStartNote, note);
    write_u16(rdram, instance + I::kNote, note);
    write_u8(rdram, instance + I::kFineTune, 0);
    write_u8(rdram, instance + I::kStartLevel, s.level);
    write_u8(rdram, instance + I::kStartPan, s.pan);
    write_u8(rdram, instance + I::kStartCategory, s.category);
    write_u8(rdram, instance + I::kStartFaderCode, s.fader_code);
    write_u32(rdram, instance + I::kReturnScript, 0);
    // Both links start out empty; script_note_start relies on this and fills in the next link only
    // when the parent already has a child.
    write_u32(rdram, instance + I::kNextLink, kNoHandle);
    write_u32(rdram, instance + I::kPreviousLink, kNoHandle);
    // Id 0x0123, note 60 and voice 5 give 0x01233C05. script_notes_stop rebuilds this layout to
    // find its targets, and voice_of takes the low byte, so the packing must stay the same in all
    // three.
    write_u32(rdram, instance + I::kHandle,
              (static_cast<std::uint32_t>(id) << 16) | (static_cast<std::uint32_t>(note) << 8) | i);
    insert_priority(rdram, instance, group);
    // Mode 0 hands back the raw word, which script_note_start needs to reach the child's record;
    // any other mode returns a handle from the registry instead.
    if (s.handle_mode != 0) return assign_instance_handle(rdram, instance);
    return mem_u32(rdram, instance + I::kHandle);
}

// The child takes over the parent's current level, pan, row, category and fader code, while its
// script, group, copy limit and first command come from the command. It returns 0 whether or not
// the child could start.
std::uint32_t script_note_start(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t parent, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const bool own = mem_u8(rdram, parent + I::kVoiceClass) != 0;
    // The offset is signed and counts from the parent's start note, not from the note it has
    // reached since. Start note 60 with offset -12 gives 48; for a parent with its own row, bit 7
    // is then added, giving 0xB0.
    std::uint8_t note = static_cast<std::uint8_t>(clamped_note(mem_u16(rdram, parent + I::kStartNote) + c.s8(2)));
    if (own) note |= kOwnRow;
    InstanceStart s;
    s.word = (static_cast<std::uint32_t>(c.h01()) << 16) | (static_cast<std::uint32_t>(c.b(5)) << 8) | c.b(4);
    s.owner = mem_u16(rdram, parent + I::kOwner);
    s.note = note;
    // The working level and pan keep their whole part in the upper 16 bits, so the shift drops the
    // fraction before the value goes into a start field.
    s.level = static_cast<std::uint8_t>(mem_u32(rdram, parent + I::kLevel) >> 16);
    s.pan = static_cast<std::uint8_t>(mem_u32(rdram, parent + I::kPan) >> 16);
    s.row = mem_u8(rdram, parent + I::kRow);
    s.player_code = mem_u8(rdram, parent + I::kPlayerCode);
    s.first_command = c.word1();
    s.category = mem_u8(rdram, parent + I::kCategory);
    s.handle_mode = 0;
    s.fader_code = mem_u8(rdram, parent + I::kFaderCode);
    // The parent is marked busy only for the length of the start call. The mark is cleared before
    // the result is tested, so a failed start does not leave it set.
    write_u8(rdram, parent + I::kBusy, 1);
    const std::uint32_t child_word = start_instance(rdram, ctx, s);
    write_u8(rdram, parent + I::kBusy, 0);
    if (child_word == kNoHandle) return 0;
    const std::uint32_t child = instance_of_word(child_word);
    write_u32(rdram, child + I::kPreviousLink, mem_u32(rdram, parent + I::kHandle));
    // Insertion at the head of the chain: with parent A, newest child B and new child C, C gets
    // previous A and next B, B gets previous C, and A gets next C. The old head must be read
    // before the parent's next link is replaced.
    const std::uint32_t older = mem_u32(rdram, parent + I::kNextLink);
    if (older != kNoHandle) {
        write_u32(rdram, child + I::kNextLink, older);
        // The older child's voice may have gone to another sound since. The check keeps the back
        // link from being written into a record that the word no longer names.
        if (word_is_current(rdram, older)) write_u32(rdram, instance_of_word(older) + I::kPreviousLink, child_word);
    }
    write_u32(rdram, parent + I::kNextLink, child_word);
    // Has to follow the start, because start_instance resets the child's new row and would wipe
    // controls copied earlier.
    if (own) copy_main_controls(rdram, child, parent);
    return 0;
}

std::uint32_t script_notes_stop(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                std::uint32_t) {
    const ScriptCommand c(rdram, command);
    // The key is a handle word with the voice byte left at 0. Id 0x0123, start note 60 and offset
    // 4 give 0x01234000.
    const std::uint32_t key = (c.word0() & 0xFFFF0000u) |
                              ((static_cast<std::uint32_t>(mem_u16(rdram, instance + I::kStartNote)) + c.b(2)) << 8);
    // The voice index is part of the word, so each record is compared with its own variant, for
    // example 0x01234005 for voice 5. The match goes by script and note alone, without following
    // the parent's chain, and several instances can be stopped by one command.
    for (std::uint32_t i = 0; i < engine_voice_count(rdram); ++i) {
        if (mem_u32(rdram, engine_instance(i) + I::kHandle) == (key | i)) mark_instance_stop(rdram, key | i);
    }
    return 0;
}

// The mask keeps the note within 0..127, so no clamp is needed here.
std::uint32_t script_note_set_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    return set_note_then_wait(rdram, ctx, instance, command, c.b(2) & 0x7Fu, c.b(1));
}

std::uint32_t script_note_add_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    // A nonzero top byte counts from the start note, so repeated commands give the same note; zero
    // counts from the current note, so repeats add up.
    const std::uint16_t base = mem_u16(rdram, instance + (c.b(0) != 0 ? I::kStartNote : I::kNote));
    const auto value = static_cast<std::int16_t>(base + c.s8(2));
    return set_note_then_wait(rdram, ctx, instance, command, clamped_note(value), c.b(1));
}

// Works from the byte in kPreviousNote. It does not go through set_note_then_wait because it
// updates the channel's last note for any instance that has a row, without asking whether the
// instance owns the channel.
std::uint32_t script_note_from_previous_wait(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                             std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint16_t note = clamped_note(mem_u8(rdram, instance + I::kPreviousNote) + c.s8(2));
    write_u16(rdram, instance + I::kNote, note);
    const std::uint8_t row = mem_u8(rdram, instance + I::kRow);
    if (row != kSoundNoRow) {
        set_channel_last_note(rdram, row, mem_u8(rdram, instance + I::kPlayerCode), static_cast<std::uint8_t>(note));
    }
    return fine_tune_and_wait(rdram, ctx, instance, command, c.b(1));
}

// Draws a note, writes it back into the command as a plain note set command, and lets
// script_note_set_wait carry that out. All operands are read before the rewrite replaces both
// words.
std::uint32_t script_note_random(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    std::int32_t low;
    std::int32_t high;
    // In relative mode b(2) is the reach below the current note and b(0) the reach above it: note
    // 60 with 5 and 7 gives 55..67. In absolute mode the two bytes are the ends of the range and
    // may come in either order.
    if (c.b(6) != 0) {
        const std::int32_t note = mem_u16(rdram, instance + I::kNote);
        low = std::clamp(note - c.b(2), 0, 127);
        high = std::clamp(note + c.b(0), 0, 127);
    } else {
        low = std::min(c.b(0), c.b(2));
        high = std::max(c.b(0), c.b(2));
    }
    std::int32_t fine = c.b(1);
    // The remainder is 0..200, so the random fine tune is -100..100. This draw comes before the
    // one for the note; swapping them would change the results for the same random sequence.
    if (c.b(7) != 0) fine = runtime::guest_divu(next_sound_random(rdram), 201).remainder - 100;
    const std::uint32_t r = next_sound_random(rdram);
    // Both modes leave high at or above low, so the span is at least 1 and the division below has
    // no zero divisor. For 55..67 the span is 13, and a draw of 27 leaves remainder 1, note 56.
    const auto span = static_cast<std::uint32_t>(high - low + 1);
    const auto note =
        static_cast<std::uint32_t>(low + static_cast<std::int32_t>(runtime::guest_divu(r, span).remainder));
    // The op is in the lowest byte, the note above it and the fine tune above that, where
    // script_note_set_wait reads them as b(2) and b(1). A fine tune of -100 travels as 0x9C.
    write_command(rdram, command,
                  ((static_cast<std::uint32_t>(fine) & 0xFFu) << 16) | ((note & 0xFFu) << 8) | kNoteSetOp, 0);
    script_note_set_wait(rdram, ctx, instance, command, 0);
    return 0;
}

// Finds how far the wanted frequency lies from the sample's own rate, as octaves, semitones and
// hundredths of a step, and applies that to the sample's root note. kSampleTuning holds the root
// in the top byte and the rate in the low 24 bits; script_sample_start fills it, so that command
// has to come first.
std::uint32_t script_tune(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                          std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t frequency = (c.word0() >> 8) & 0xFFFFu;
    const std::uint32_t tuning = mem_u32(rdram, instance + I::kSampleTuning);
    const std::uint32_t rate = tuning & 0xFFFFFFu;
    const auto root = static_cast<std::int32_t>(tuning >> 24);
    std::int32_t note = root;
    std::int32_t fine = 0;
    if (rate != frequency) {
        const bool up = rate < frequency;
        // The larger value is divided by the smaller, with 12 fraction bits, so the quotient is at
        // least 4096 and one search serves both directions. Rate 22050 and frequency 44100 give
        // 8192, a ratio of 2.
        const std::uint32_t q = up ? runtime::guest_divu(frequency * 4096u, rate).quotient
                                   : runtime::guest_divu(rate * 4096u, frequency).quotient;
        const std::uint32_t o = q >> 12;
        std::uint32_t octaves = 0;
        // Keeps the largest k for which 2^k fits in the whole part of the ratio: 5 gives 2
        // octaves. The count stops at 11.
        for (std::uint32_t k = 1; k <= 11; ++k) {
            if ((1u << k) <= o) octaves = k;
        }
        // Takes the whole octaves out, leaving a ratio within a single octave to compare with the
        // table. The 8192 from above becomes 4096 with one octave counted.
        const std::uint32_t v = q >> octaves;
        std::uint32_t d = 0;
        std::int32_t fraction = 0;
        // Searches from the top semitone down for the highest entry strictly below the ratio. The
        // index is unsigned, so the loop has to leave at 0 before the decrement would wrap.
        for (std::uint32_t s = kSemitones - 1;; --s) {
            if (mem_u16(rdram, kSoundSemitoneTable + 2 * s) < v) {
                d = s;
                const std::int32_t low = mem_u16(rdram, kSoundSemitoneTable + 2 * s);
                // For semitone 11 this reads index 12, so the table needs one closing entry after
                // the twelve semitones.
                const std::int32_t next = mem_u16(rdram, kSoundSemitoneTable + 2 * (s + 1));
                fraction = runtime::guest_div((static_cast<std::int32_t>(v) - low) * 100, next - low).quotient;
                break;
            }
            if (s == 0) break;
        }
        const auto steps = static_cast<std::int32_t>(kSemitones * octaves + d);
        // Going up adds the steps and going down subtracts them, with the fine tune changing sign
        // too. Rate 22050 to 44100 gives root + 12, and 44100 to 22050 gives root - 12.
        note = up ? root + steps : root - steps;
        fine = up ? fraction : -fraction;
    }
    write_u16(rdram, instance + I::kNote, static_cast<std::uint16_t>(note));
    write_u8(rdram, instance + I::kFineTune, static_cast<std::uint8_t>(fine));
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kTuned);
    return 0;
}

std::uint32_t script_sample_start(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    const std::uint32_t desc = g_sound_script_sample_desc.address;
    // A nonzero result means the sample was not found; the command then ends without touching the
    // voice or the instance.
    if (find_sample_description(rdram, ctx, static_cast<std::uint16_t>(c.word0() >> 8), desc) != 0) return 0;
    const std::uint32_t offset = c.word1();
    const std::uint32_t level = mem_u32(rdram, instance + I::kLevel) >> 16;
    std::uint32_t start = 0;
    // Mode 0 takes the offset as it is, mode 1 shrinks it as the level rises, and mode 2 grows it
    // with the level. Offset 12700 at level 100 gives 12700, 2700 and 10000. Other modes start at
    // 0.
    switch (c.b(0)) {
        case 0:
            start = offset;
            break;
        case 1:
            start = offset * (127u - level) / 127u;
            break;
        case 2:
            start = offset * level / 127u;
            break;
        default:
            break;
    }
    const std::uint32_t end = mem_u32(rdram, desc + SoundSampleDesc::kEnd);
    // A start at or past the end is pulled back to the last position before the end.
    if (start >= end) start = end - 1;
    write_u32(rdram, desc + SoundSampleDesc::kStart, start);
    const std::uint32_t flags = instance_flags(rdram, instance);
    // The last argument is false once script_envelope has run for this instance, so the order of
    // the envelope and sample commands in a script matters.
    start_voice(rdram, voice_of(rdram, instance), desc, (flags & F::kEnvelopeSet) == 0);
    write_u32(rdram, instance + I::kSampleTuning, mem_u32(rdram, desc + SoundSampleDesc::kWord0));
    write_u32(rdram, instance + I::kSampleAddress, mem_u32(rdram, desc + SoundSampleDesc::kData));
    set_instance_flags(rdram, instance, flags | F::kKeyOnRequest);
    return 0;
}

std::uint32_t script_voice_release(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t,
                                   std::uint32_t) {
    // Acts on the voice at once, unlike script_voice_stop, which just leaves a request in the
    // flags.
    release_voice(rdram, voice_of(rdram, instance), true);
    return 0;
}

std::uint32_t script_voice_stop(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t,
                                std::uint32_t) {
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kKeyOffRequest);
    return 0;
}

std::uint32_t script_envelope(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t command,
                              std::uint32_t) {
    const ScriptCommand c(rdram, command);
    // An id that is not in the registry leaves the voice's envelope and the flag as they were.
    const std::uint32_t envelope = find_registry_item(rdram, ctx, 1, static_cast<std::uint16_t>(c.word0() >> 8));
    if (envelope == 0) return 0;
    // The record is built on the guest stack because set_voice_envelope takes a guest address.
    // Four halfwords need 8 bytes; stored bytes 34 12 become 12 34.
    runtime::GuestStackFrame params(ctx, 8);
    for (std::uint32_t k = 0; k < 4; ++k) {
        // Stored low byte first; the record wants its big-endian halfwords.
        const std::uint32_t value = mem_u8(rdram, envelope + 2 * k) | (mem_u8(rdram, envelope + 2 * k + 1) << 8);
        write_u8(rdram, params.address(2 * k), static_cast<std::uint8_t>(value >> 8));
        write_u8(rdram, params.address(2 * k + 1), static_cast<std::uint8_t>(value));
    }
    set_voice_envelope(rdram, voice_of(rdram, instance), params.address());
    set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kEnvelopeSet);
    return 0;
}

std::uint32_t script_class_set(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t) {
    // The group changes through insert_priority, the same call start_instance uses to join one,
    // not by a plain write to the group field.
    insert_priority(rdram, instance, ScriptCommand(rdram, command).b(2));
    return 0;
}

std::uint32_t script_class_add(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                               std::uint32_t) {
    const auto amount = static_cast<std::int16_t>(ScriptCommand(rdram, command).h01());
    const auto sum = static_cast<std::int16_t>(amount + mem_u8(rdram, instance + I::kPriorityGroup));
    // The group is a single byte, so the sum is limited before the narrowing cast: group 250 plus
    // 10 gives 255, and group 5 minus 10 gives 0.
    insert_priority(rdram, instance, static_cast<std::uint8_t>(std::clamp<std::int32_t>(sum, 0, 255)));
    return 0;
}

std::uint32_t script_priority_add(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                  std::uint32_t) {
    // The shift brings the stored value back to whole priority units and drops its fraction before
    // the signed amount is added. From 60000, adding 10000 gives 70000, which no longer fits 16
    // bits and is stored as kMaxStealPriority; a negative sum is stored as 0.
    const std::int32_t value = static_cast<std::int32_t>(mem_u32(rdram, instance + I::kStealPriority) >> 15) +
                               static_cast<std::int16_t>(ScriptCommand(rdram, command).h01());
    std::uint32_t stored = kMaxStealPriority;
    if (value < 0) {
        stored = 0;
    } else if (value < 0x10000) {
        stored = static_cast<std::uint32_t>(value) << 15;
    }
    write_u32(rdram, instance + I::kStealPriority, stored);
    return 0;
}

std::uint32_t script_priority_set(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance, std::uint32_t command,
                                  std::uint32_t) {
    write_u32(rdram, instance + I::kStealPriority,
              static_cast<std::uint32_t>(ScriptCommand(rdram, command).h01()) << 15);
    return 0;
}

std::uint32_t script_priority_decay(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance,
                                    std::uint32_t command, std::uint32_t) {
    const std::uint32_t ms = ScriptCommand(rdram, command).word1();
    // Zero turns the decay off and avoids dividing by zero. The quotient must fit the 16-bit
    // field; from the start priority it does for a word 1 of 118 or more.
    const std::uint32_t decay =
        ms == 0 ? 0 : runtime::guest_divu(mem_u32(rdram, instance + I::kStealPriority) >> 8, ms).quotient;
    write_u16(rdram, instance + I::kPriorityDecay, static_cast<std::uint16_t>(decay));
    return 0;
}

std::uint32_t script_priority_from_level(std::uint8_t* rdram, GuestCpuContext*, std::uint32_t instance,
                                         std::uint32_t command, std::uint32_t) {
    const ScriptCommand c(rdram, command);
    // The level scales the h67 operand in 128ths and h01 is added as a base: base 1000, level 100
    // and operand 12800 give 1000 + 10000 = 11000. Results above kStealCap are stored as
    // kStartStealPriority, which is that same cap already shifted.
    const std::uint32_t value = c.h01() + (mem_u32(rdram, instance + I::kLevel) >> 16) * c.h67() / 128u;
    write_u32(rdram, instance + I::kStealPriority, value <= kStealCap ? value << 15 : kStartStealPriority);
    return 0;
}

// Unpacks the guest call into an InstanceStart, cutting each argument to its field's width. Just
// the low byte of the handle mode counts, so 0x100 acts as mode 0.
void sound_engine_instance_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    InstanceStart s;
    s.word = arg_u32(rdram, ctx, 0);
    s.owner = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1));
    s.note = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    s.level = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    s.pan = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4));
    s.row = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 5));
    s.player_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 6));
    s.first_command = arg_u32(rdram, ctx, 7);
    s.category = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 8));
    s.handle_mode = arg_u32(rdram, ctx, 9) & 0xFFu;
    s.fader_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 10));
    runtime::return_u32(ctx, start_instance(rdram, ctx, s));
}

namespace {

// The script commands share a handler signature and go through the guest_script_handler adapter.
// sound_engine_instance_start already has the guest routine signature and is entered directly.
constexpr runtime::GuestFunctionRow kInstanceStartRows[] = {
    {routine::sound_script_note_start, guest_script_handler<script_note_start>, 0},
    {routine::sound_script_notes_stop, guest_script_handler<script_notes_stop>, 0},
    {routine::sound_script_priority_add, guest_script_handler<script_priority_add>, 0},
    {routine::sound_script_priority_set, guest_script_handler<script_priority_set>, 0},
    {routine::sound_script_priority_decay, guest_script_handler<script_priority_decay>, 0},
    {routine::sound_script_priority_from_level, guest_script_handler<script_priority_from_level>, 0},
    {routine::sound_script_class_add, guest_script_handler<script_class_add>, 0},
    {routine::sound_script_class_set, guest_script_handler<script_class_set>, 0},
    {routine::sound_script_note_set_wait, guest_script_handler<script_note_set_wait>, 0},
    {routine::sound_script_note_add_wait, guest_script_handler<script_note_add_wait>, 0},
    {routine::sound_script_note_from_previous_wait, guest_script_handler<script_note_from_previous_wait>, 0},
    {routine::sound_script_sample_start, guest_script_handler<script_sample_start>, 0},
    {routine::sound_script_voice_release, guest_script_handler<script_voice_release>, 0},
    {routine::sound_script_voice_stop, guest_script_handler<script_voice_stop>, 0},
    {routine::sound_script_tune, guest_script_handler<script_tune>, 0},
    {routine::sound_script_envelope, guest_script_handler<script_envelope>, 0},
    {routine::sound_script_note_random, guest_script_handler<script_note_random>, 0},
    {routine::sound_engine_instance_start, sound_engine_instance_start, 0},
};

}  // namespace

runtime::GuestFunctionRows instance_start_rows() { return kInstanceStartRows; }

}  // namespace game
