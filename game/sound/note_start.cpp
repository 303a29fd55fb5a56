// Note start. A sound reference carries a 16-bit id whose top two bits say what it names:
// a script (0), an instrument (0x4000: the entry for the note gives sound, transposition,
// pan and priority), a keymap (0x8000: every layer whose range holds the note starts), or
// nothing (0xC000). Its priority byte, adjusted by the caller and the entries, becomes the
// priority group of the instances. On a channel in legato mode a new note retargets the
// keyed instances of the channel, which glide from their old pitch, and starts no voice.
//
// Keymap layers are read only while they lie inside guest RAM.
#include "game/sound/note_start.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/sound/handle_registry.h"
#include "game/sound/instance_start.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_registries.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;

constexpr std::uint32_t kKindMask = 0xC000;
constexpr std::uint32_t kKindInstrument = 0x4000;
constexpr std::uint32_t kKindKeymap = 0x8000;
// Marks an empty instrument entry or keymap layer. Its top two bits are also set, so it must be
// tested before the kind bits are.
constexpr std::uint16_t kNotPlayable = 0xFFFF;

// Byte offsets in an 8-byte guest record; an instrument is a table of these indexed directly by
// note number. The layout is fixed by the data and cannot be rearranged.
struct InstrumentNote {
    static constexpr std::uint32_t kSize = 8;
    static constexpr std::uint32_t kId = 0;
    static constexpr std::uint32_t kTranspose = 2;
    static constexpr std::uint32_t kPan = 3;
    static constexpr std::uint32_t kPriority = 4;
};
// Byte offsets in a 12-byte guest record. Lowest and highest are both inclusive, and layers may
// overlap, in which case one note starts several of them.
struct KeymapLayer {
    static constexpr std::uint32_t kSize = 12;
    static constexpr std::uint32_t kId = 0;
    static constexpr std::uint32_t kLowest = 2;
    static constexpr std::uint32_t kHighest = 3;
    static constexpr std::uint32_t kTranspose = 4;
    static constexpr std::uint32_t kVelocityScale = 5;
    static constexpr std::uint32_t kPriority = 6;
    static constexpr std::uint32_t kPan = 8;
};

std::int32_t clamp_byte(std::int32_t value, std::int32_t high = 255) { return std::clamp(value, 0, high); }

// Moves the low seven bits and carries bit 7 through unchanged. 0xBC is note 60 with the bit set;
// 12 up gives 72 with the bit, 0xC8. Notes stop at 0 and 127 instead of wrapping.
std::uint8_t transposed(std::uint8_t note, std::int8_t transpose) {
    const std::int32_t moved = clamp_byte((note & 0x7F) + transpose, 127);
    return static_cast<std::uint8_t>(moved | (note & 0x80));
}

// An entry's pan: 128 when its bit 7 is set, else the entry's offset around 64.
std::uint8_t entry_pan(std::uint8_t entry, std::uint8_t pan) {
    // 128 lies outside the 0..127 pan range and replaces the caller's pan altogether. Otherwise 64
    // is neutral: entry 80 with pan 40 gives 56.
    if ((entry & 0x80) != 0) return 128;
    return static_cast<std::uint8_t>(clamp_byte(entry + pan - 64, 127));
}

// Packs the id into bits 16 to 31, the priority into bits 8 to 15 and keeps the low byte of the
// old reference. Id 0x8012, priority 0x40 and low byte 0x05 make 0x80124005. The priority must
// already be within 0..255, or it would spill into the id; the callers clamp it.
std::uint32_t reference_of(std::uint32_t id, std::uint32_t priority, std::uint32_t reference) {
    return (id << 16) | (priority << 8) | (reference & 0xFFu);
}

InstanceStart instance_start_of(const NoteStart& start, std::uint32_t reference, std::uint16_t id, std::uint8_t note,
                                std::uint8_t velocity, std::uint8_t pan, bool primary) {
    InstanceStart s;
    s.word = reference;
    // The owner is the id the note was started with, such as the instrument, while the word names
    // the script that actually runs. For a keymap layer or an instrument entry the two differ.
    s.owner = id;
    s.note = note;
    s.level = velocity;
    s.pan = pan;
    s.row = start.row;
    s.player_code = start.player_code;
    s.first_command = start.start_argument;
    s.category = start.slot;
    // A single script is started as primary. Keymap layers are not, because start_keymap gives the
    // first of them a handle and chains the rest itself.
    s.handle_mode = primary ? 1 : 0;
    s.fader_code = start.fader_code;
    return s;
}

std::uint32_t start_script(std::uint8_t* rdram, GuestCpuContext* ctx, const NoteStart& start, std::uint32_t reference,
                           std::uint16_t id, std::uint8_t note, std::uint8_t pan) {
    // Legato is tried first with the final, transposed note. Success means sounding instances took
    // the note over, so starting another would double it.
    const std::uint32_t legato = try_legato(rdram, ctx, note, start.row, start.player_code);
    if (legato != kNoHandle) return legato;
    return start_instance(rdram, ctx, instance_start_of(start, reference, id, note, start.velocity, pan, true));
}

// Links `instance` behind `previous` in one handle's chain.
void link_behind(std::uint8_t* rdram, std::uint32_t previous, std::uint32_t instance) {
    write_u32(rdram, previous + I::kNextLink, mem_u32(rdram, instance + I::kHandle));
    write_u32(rdram, instance + I::kPreviousLink, mem_u32(rdram, previous + I::kHandle));
    write_u32(rdram, instance + I::kNextLink, kNoHandle);
}

std::uint32_t start_keymap(std::uint8_t* rdram, GuestCpuContext* ctx, const NoteStart& start, std::uint32_t reference,
                           std::uint16_t id, std::uint8_t note, std::uint8_t velocity, std::uint8_t pan) {
    std::uint16_t count = 0;
    // The keymap is looked up by the id inside the reference. The id parameter is just the owner
    // to record, and it differs when an instrument led here.
    const std::uint32_t layers = find_registry_item(rdram, ctx, 3, static_cast<std::uint16_t>(reference >> 16), &count);
    if (layers == 0 || count == 0) return kNoHandle;
    const std::uint32_t priority = (reference >> 8) & 0xFFu;
    std::uint32_t result = kNoHandle;
    // Address of the last layer started; 0 means none so far, which decides below between a new
    // handle and a link.
    std::uint32_t previous = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t layer = layers + KeymapLayer::kSize * k;
        if (!sound_ram_holds(layer, KeymapLayer::kSize)) break;
        const std::uint16_t layer_id = mem_u16(rdram, layer + KeymapLayer::kId);
        // The range test uses the note before the layer's own transposition and without bit 7.
        const std::uint32_t key = note & 0x7Fu;
        if (layer_id == kNotPlayable || key < mem_u8(rdram, layer + KeymapLayer::kLowest) ||
            key > mem_u8(rdram, layer + KeymapLayer::kHighest)) {
            continue;
        }
        const std::uint8_t moved = transposed(note, mem_s8(rdram, layer + KeymapLayer::kTranspose));
        const std::uint32_t legato = try_legato(rdram, ctx, moved, start.row, start.player_code);
        // One retarget already moves every matching instance on the channel, so the remaining
        // layers must not be processed as well.
        if (legato != kNoHandle) return legato;
        const std::uint8_t layer_pan = entry_pan(mem_u8(rdram, layer + KeymapLayer::kPan), pan);
        // A scale of 127 keeps the velocity; velocity 100 with scale 64 gives 6400 / 127 = 50.
        const auto layer_velocity =
            static_cast<std::uint8_t>(velocity * mem_u8(rdram, layer + KeymapLayer::kVelocityScale) / 127u);
        // Saturates instead of wrapping into the id bits: 200 plus 100 gives 255.
        const std::uint32_t layer_priority = static_cast<std::uint32_t>(
            clamp_byte(static_cast<std::int32_t>(priority) + mem_u16(rdram, layer + KeymapLayer::kPriority)));
        // Layers start scripts alone. One that names an instrument or another keymap is skipped,
        // so keymaps cannot nest or loop.
        if ((layer_id & kKindMask) != 0) continue;
        const std::uint32_t word =
            start_instance(rdram, ctx,
                           instance_start_of(start, reference_of(layer_id, layer_priority, reference), id, moved,
                                             layer_velocity, layer_pan, false));
        // A layer that finds no instance is left out, and the next one that starts is linked to
        // the last successful layer.
        if (word == kNoHandle) continue;
        const std::uint32_t instance = instance_of_word(word);
        if (previous == 0) {
            // The caller gets the first layer's handle, through which the others are reached by
            // their links.
            result = assign_instance_handle(rdram, instance);
        } else {
            link_behind(rdram, previous, instance);
        }
        previous = instance;
    }
    return result;
}

std::uint32_t start_instrument(std::uint8_t* rdram, GuestCpuContext* ctx, const NoteStart& start,
                               std::uint32_t reference, std::uint16_t id) {
    const std::uint32_t table = find_registry_item(rdram, ctx, 2, id);
    if (table == 0) return kNoHandle;
    // Bit 7 of the note is masked off, so the index stays within 0..127. The unmasked note is
    // still used for the transposition below.
    const std::uint32_t entry = table + InstrumentNote::kSize * (start.note & 0x7Fu);
    if (!sound_ram_holds(entry, InstrumentNote::kSize)) return kNoHandle;
    const std::uint16_t entry_id = mem_u16(rdram, entry + InstrumentNote::kId);
    // Has to come before the kind test: 0xFFFF has kind bits set and would otherwise be looked up
    // as a keymap.
    if (entry_id == kNotPlayable) return kNoHandle;
    const std::uint8_t note = transposed(start.note, mem_s8(rdram, entry + InstrumentNote::kTranspose));
    const std::uint8_t pan = entry_pan(mem_u8(rdram, entry + InstrumentNote::kPan), start.pan);
    const std::uint32_t priority = static_cast<std::uint32_t>(clamp_byte(
        static_cast<std::int32_t>((reference >> 8) & 0xFFu) + mem_u16(rdram, entry + InstrumentNote::kPriority)));
    const std::uint32_t moved = reference_of(entry_id, priority, reference);
    // A set kind bit sends the entry to start_keymap, with the keymap's id inside moved and the
    // instrument's id as owner. The note is already transposed here, and a layer's transposition
    // adds to it.
    if ((entry_id & kKindMask) != 0) return start_keymap(rdram, ctx, start, moved, id, note, start.velocity, pan);
    return start_script(rdram, ctx, start, moved, id, note, pan);
}

std::uint32_t retarget_legato(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t note, std::uint8_t row,
                              std::uint8_t player_code) {
    // Stays kNoHandle when no instance matches, which tells the callers to start a voice in the
    // usual way.
    std::uint32_t result = kNoHandle;
    std::uint32_t previous = 0;
    const std::uint32_t count = engine_voice_count(rdram);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t instance = engine_instance(i);
        const std::uint32_t flags = instance_flags(rdram, instance);
        // An instance asked to stop is on its way out unless hold keeps it sounding, so just the
        // held ones may take the new note.
        const bool stopping =
            (flags & SoundInstanceFlag::kStopRequested) != 0 && (flags & SoundInstanceFlag::kHold) == 0;
        // Accepts instances in use on this row and player that are keyed and still have an active
        // voice. A released note is therefore left to fade and is not pulled to the new pitch.
        if (mem_u32(rdram, instance + I::kHandle) == kNoHandle || mem_u8(rdram, instance + I::kRow) != row ||
            mem_u8(rdram, instance + I::kPlayerCode) != player_code || (flags & SoundInstanceFlag::kKeyed) == 0 ||
            stopping || !voice_is_active(rdram, i)) {
            continue;
        }
        const std::uint16_t old_note = mem_u16(rdram, instance + I::kNote);
        const std::uint16_t start_note_value = mem_u16(rdram, instance + I::kStartNote);
        // Shifts the note by the interval between the new and the old start note, so layers keep
        // their spacing. An instance at 67 that was started by 60 moves to 71 when note 64
        // arrives.
        runtime::write_u16(rdram, instance + I::kNote,
                           static_cast<std::uint16_t>(old_note + (note - start_note_value)));
        // Becomes the base for the next legato note; left at the old value, the next shift would
        // count this interval twice.
        runtime::write_u16(rdram, instance + I::kStartNote, note);
        const std::int32_t fine = mem_s8(rdram, instance + I::kFineTune);
        // The glide starts from the old pitch including its fine tune, so this must be computed
        // before the fine tune is cleared below.
        write_u32(rdram, instance + I::kGlidePitch,
                  (static_cast<std::uint32_t>(old_note) << 16) + static_cast<std::uint32_t>(fine * 65536 / 100));
        write_u32(rdram, instance + I::kGlideElapsed, 0);
        // kNoGlideRestart protects the pitch and elapsed time just written from a later
        // start_glide.
        set_instance_flags(rdram, instance,
                           flags | SoundInstanceFlag::kGlideActive | SoundInstanceFlag::kNoGlideRestart);
        runtime::write_u8(rdram, instance + I::kPreviousNote, static_cast<std::uint8_t>(old_note));
        runtime::write_u8(rdram, instance + I::kFineTune, 0);
        // Leaves the old chain while its links are still intact; the branches below then overwrite
        // them to build a new chain in loop order.
        unlink_instance_handle(rdram, instance);
        if (previous == 0) {
            write_u32(rdram, instance + I::kNextLink, kNoHandle);
            write_u32(rdram, instance + I::kPreviousLink, kNoHandle);
            result = assign_instance_handle(rdram, instance);
        } else {
            link_behind(rdram, previous, instance);
        }
        previous = instance;
    }
    // The channel is claimed by the last instance retargeted, and its new note is recorded as the
    // channel's last note.
    if (previous != 0) {
        claim_channel(rdram, previous);
        set_channel_last_note(rdram, mem_u8(rdram, previous + I::kRow), mem_u8(rdram, previous + I::kPlayerCode),
                              static_cast<std::uint8_t>(mem_u16(rdram, previous + I::kNote)));
    }
    (void)ctx;
    return result;
}

// Reads the six consecutive arguments that end the guest call, narrowing them to their field
// sizes. Reference, note and velocity are left for the caller to fill in.
NoteStart note_start_arguments(const std::uint8_t* rdram, const GuestCpuContext* ctx, int first_stack_slot) {
    NoteStart start;
    start.pan = static_cast<std::uint8_t>(arg_u32(rdram, ctx, first_stack_slot));
    start.row = static_cast<std::uint8_t>(arg_u32(rdram, ctx, first_stack_slot + 1));
    start.player_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, first_stack_slot + 2));
    start.start_argument = arg_u32(rdram, ctx, first_stack_slot + 3);
    start.slot = static_cast<std::uint8_t>(arg_u32(rdram, ctx, first_stack_slot + 4));
    start.fader_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, first_stack_slot + 5));
    return start;
}

}  // namespace

std::uint32_t start_note(std::uint8_t* rdram, GuestCpuContext* ctx, const NoteStart& start) {
    // The adjustment is signed and the sum saturates: priority 0x40 (64) with -80 gives 0. The
    // mask below clears just the priority byte, keeping the id and the low byte.
    const std::uint32_t priority = static_cast<std::uint32_t>(
        clamp_byte(static_cast<std::int32_t>((start.reference >> 8) & 0xFFu) + start.priority_adjustment));
    const std::uint32_t reference = (start.reference & 0xFFFF00FFu) | (priority << 8);
    const auto id = static_cast<std::uint16_t>(reference >> 16);
    switch (id & kKindMask) {
        case 0:
            return start_script(rdram, ctx, start, reference, id, start.note, start.pan);
        case kKindInstrument:
            return start_instrument(rdram, ctx, start, reference, id);
        case kKindKeymap:
            return start_keymap(rdram, ctx, start, reference, id, start.note, start.velocity, start.pan);
        default:
            return kNoHandle;
    }
}

std::uint32_t try_legato(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t note, std::uint8_t row,
                         std::uint8_t player_code) {
    // The row is tested first, so the channel switch is looked up only for an instance that has a
    // channel.
    if (row == kSoundNoRow || channel_switch(rdram, row, player_code) == 0) return kNoHandle;
    // Bit 7 is removed because retarget_legato subtracts note numbers, and a set bit would shift
    // the pitch by 128 semitones.
    return retarget_legato(rdram, ctx, note & 0x7F, row, player_code);
}

void sound_note_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    NoteStart start;
    start.reference = arg_u32(rdram, ctx, 0);
    start.note = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1));
    start.velocity = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    start.pan = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    start.row = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4));
    start.player_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 5));
    start.start_argument = arg_u32(rdram, ctx, 6);
    start.slot = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 7));
    start.fader_code = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 8));
    // Cast to 16 bits signed, so a guest value of 0xFFF0 lowers the priority by 16.
    start.priority_adjustment = static_cast<std::int16_t>(arg_u32(rdram, ctx, 9));
    runtime::return_u32(ctx, start_note(rdram, ctx, start));
}

// Goes straight to the layers, without start_note's priority adjustment. Argument 1 is the owner
// id, while the keymap's id comes from the upper half of argument 0.
void sound_keymap_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    NoteStart start = note_start_arguments(rdram, ctx, 4);
    start.reference = arg_u32(rdram, ctx, 0);
    start.note = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    start.velocity = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    runtime::return_u32(
        ctx, start_keymap(rdram, ctx, start, start.reference, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)),
                          start.note, start.velocity, start.pan));
}

void sound_legato_try(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, try_legato(rdram, ctx, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)),
                                        static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                                        static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2))));
}

// Unlike sound_legato_try, this neither checks the channel switch nor strips bit 7 of the note, so
// the guest caller must have done both.
void sound_legato_retarget(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, retarget_legato(rdram, ctx, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)),
                                             static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)),
                                             static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2))));
}

namespace {

constexpr runtime::GuestFunctionRow kNoteStartRows[] = {
    {routine::sound_legato_retarget, sound_legato_retarget, 0},
    {routine::sound_legato_try, sound_legato_try, 0},
    {routine::sound_keymap_start, sound_keymap_start, 0},
    {routine::sound_note_start, sound_note_start, 0},
};

}  // namespace

// The returned rows refer to a table with static storage and stay valid for the whole run.
runtime::GuestFunctionRows note_start_rows() { return kNoteStartRows; }

}  // namespace game
