// The sequence player tick. A player keeps clocks as (whole ticks, 16-bit fraction) pairs and
// moves them by a step that follows the tempo (384 ticks per beat) and the speed. At each
// engine tick its slots take the pattern-list entries that have come due (starting a pattern
// on the slot's track, or ending or looping the slot), its tracks play the events that have
// come due (notes, program and controller changes, transition markers) and feed the bend and
// modulation streams into controller pairs, and notes whose duration has run out are
// released. Everything is "due" half a step early.
//
// Song data comes from the game's banks. Each address the tick follows is checked against the
// console's RAM, and the work of one slot or track per tick is bounded far above what a real
// song needs: a loop marker that leads back to itself, or an event list or stream without
// its end, ends that slot or track with one record instead of running on.
#include "game/sound/sequence_tick.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/player_control.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using P = SoundEnginePlayer;
using T = SoundTrackState;
using S = SoundSlotState;
using L = SoundPatternListEntry;
using N = SoundNoteNode;

// Stands in the time word of a tempo event. The reader stops on it without moving past, so a
// finished map stays parked there until a seek rewinds it.
constexpr std::uint32_t kTempoMapEnd = 0xFFFFFFFFu;
constexpr std::uint32_t kTempoEventSize = 8;
// A channel whose reference word holds this has nothing to play; play_note drops its notes before
// it takes a node.
constexpr std::uint32_t kNoReference = 0xFFFFFFFFu;
// In a pattern-list entry's program or volume byte this leaves the channel's present setting
// alone. That is why 255 can't be used as a real value there.
constexpr std::uint8_t kKeep = 255;
// Compared after bit 7 is stripped, so the byte in the event data is 0xE8 (0x68 is 104).
constexpr std::uint32_t kTransitionMarker = 104;
constexpr std::uint32_t kNotePan = 64;
// Real songs take a handful of entries or items per slot or track and tick.
constexpr std::uint32_t kSlotEntriesPerTick = 1024;
// Shared by the tempo map, event lists and controller streams. Each call counts from zero, so one
// long list doesn't use up the allowance of another.
constexpr std::uint32_t kTrackItemsPerTick = 4096;

// A snapshot of the player's step. `whole` and `fraction` form a 16.16 tick count, while `half` is
// in whole ticks only, so due checks ignore the fractions of both step and clock.
struct Step {
    std::uint32_t fraction;
    std::uint32_t whole;
    std::uint32_t half;
};

// The result is a guest address that the field offsets are added to, not a player index.
std::uint32_t current_player(const std::uint8_t* rdram) { return mem_u32(rdram, g_sound_player_current.address); }

// Callers that hold the returned copy don't see a later compute_step, so take a new one where a
// changed tempo must count at once.
Step player_step(const std::uint8_t* rdram, std::uint32_t player) {
    return {mem_u32(rdram, player + P::kStepFraction), mem_u32(rdram, player + P::kStepWhole),
            mem_u32(rdram, player + P::kHalfStep)};
}

// A clock is the word pair (fraction at `fraction`, whole ticks at `whole`).
void advance_clock(std::uint8_t* rdram, std::uint32_t fraction, std::uint32_t whole, const Step& step) {
    // The sum may pass 16 bits, and its upper part is the carry into whole ticks. A fraction of
    // 0xC000 plus 0x8000 gives 0x14000: 0x4000 is kept and one extra tick is added.
    const std::uint32_t sum = (mem_u32(rdram, fraction) & 0xFFFFu) + (step.fraction & 0xFFFFu);
    write_u32(rdram, fraction, sum & 0xFFFFu);
    write_u32(rdram, whole, mem_u32(rdram, whole) + (sum >> 16) + step.whole);
}

// Turns tempo (beats per minute) and speed (256 is normal) into ticks per engine tick, in 16.16.
// With 160 samples at rate 32000, q is 327; tempo 120 gives b = 6144, and 6144 * 327 / 8 = 251136,
// which is 3 whole ticks and fraction 54528, with a half step of 1. Must run again after any
// change to tempo or speed, as the stored step is what every clock uses.
void compute_step(std::uint8_t* rdram, std::uint32_t player) {
    const auto rate = static_cast<std::int32_t>(mem_u32(rdram, g_sound_engine_rate.address));
    // The rate is a divisor, so zero takes the guest's break path before the division is reached.
    if (rate == 0) runtime::do_break(routine::sound_player_step_compute);
    // Shifted before dividing so that the quotient keeps 16 fraction bits. The sample count must
    // stay below 32768, or the signed value turns negative.
    const auto samples = static_cast<std::int32_t>(mem_u32(rdram, g_sound_tick_samples.address) << 16);
    const auto q = static_cast<std::uint32_t>(runtime::guest_div(samples, rate).quotient);
    // 3072 is 8 * 384: the extra factor of 8 keeps three more bits through the division by 60, and
    // the shift by 3 below takes it out again.
    const std::uint32_t b = mem_u32(rdram, player + P::kTempo) * 3072u / 60u;
    const std::uint32_t step = (((b * q) >> 3) * mem_u16(rdram, player + P::kSpeed)) >> 8;
    write_u32(rdram, player + P::kStepFraction, step & 0xFFFFu);
    write_u32(rdram, player + P::kStepWhole, step >> 16);
    // The fraction is dropped and the halving rounds down, so a step below two ticks has a half
    // step of 0 and nothing is taken early.
    write_u32(rdram, player + P::kHalfStep, (step >> 16) >> 1);
}

// Applies every tempo event that is due, so if several fall within one tick the last one wins. It
// writes the tempo but not the step; the caller must run compute_step afterwards. The half step
// used here is still the one from the previous computation.
void advance_tempo_map(std::uint8_t* rdram, std::uint32_t player) {
    // A zero map address means the song has a fixed tempo. The same test guards the clock and the
    // seek, so clearing this field switches off all three.
    if (mem_u32(rdram, player + P::kTempoMap) == 0) return;
    const std::uint32_t half = mem_u32(rdram, player + P::kHalfStep);
    for (std::uint32_t taken = 0;; ++taken) {
        const std::uint32_t event = mem_u32(rdram, player + P::kTempoNext);
        if (!sound_ram_holds(event, kTempoEventSize) || taken >= kTrackItemsPerTick) {
            record_sound_data_fault("tempo map without end", event);
            // Dropping the map keeps the last tempo in force, so the song plays on, and the fault
            // is recorded once rather than at each tick.
            write_u32(rdram, player + P::kTempoMap, 0);
            return;
        }
        const std::uint32_t time = mem_u32(rdram, event);
        if (time == kTempoMapEnd || mem_u32(rdram, player + P::kTempoClock) + half < time) return;
        const std::uint32_t tempo = mem_u32(rdram, event + 4);
        write_u32(rdram, player + P::kTempo, tempo);
        set_tempo_slot(rdram, tempo, current_player_code(rdram));
        // Moved only after the event has been applied; an event that is not yet due stays in place
        // and is looked at again on the next tick.
        write_u32(rdram, player + P::kTempoNext, event + kTempoEventSize);
    }
}

void advance_tempo_clock(std::uint8_t* rdram, std::uint32_t player) {
    if (mem_u32(rdram, player + P::kTempoMap) == 0) return;
    advance_clock(rdram, player + P::kTempoFraction, player + P::kTempoClock, player_step(rdram, player));
}

// Tempo events hold only their own value, so the tempo at `time` is found by rewinding to the
// first event and replaying up to there. With events 120 at tick 0 and 140 at tick 384, a seek to
// 384 applies both and ends on 140. The step is recomputed at once, since the old one belongs to
// the tempo before the seek.
void seek_tempo_map(std::uint8_t* rdram, std::uint32_t player, std::uint32_t time) {
    if (mem_u32(rdram, player + P::kTempoMap) == 0) return;
    write_u32(rdram, player + P::kTempoNext, mem_u32(rdram, player + P::kTempoMap));
    write_u32(rdram, player + P::kTempoClock, time);
    write_u32(rdram, player + P::kTempoFraction, 0);
    advance_tempo_map(rdram, player);
    compute_step(rdram, player);
}

// --- Slots ---

std::uint32_t song_word(const std::uint8_t* rdram, std::uint32_t player, std::uint32_t offset) {
    // Offsets in the song are relative to its start, so a word read here must have the song
    // address added before it is used as a pointer.
    return mem_u32(rdram, mem_u32(rdram, player + P::kSong) + offset);
}

// The address of pattern n, or 0 when the song's pattern table does not hold it in RAM.
std::uint32_t pattern_address(const std::uint8_t* rdram, std::uint32_t player, std::uint32_t n) {
    const std::uint32_t song = mem_u32(rdram, player + P::kSong);
    // The table holds one 4-byte song offset per pattern. With the table at offset 0x40, pattern 3
    // has its word at song + 0x4C, and that word is again added to the song address.
    const std::uint32_t word = song + song_word(rdram, player, SoundSongData::kPatternTable) + 4u * n;
    if (!sound_ram_holds(word, 4)) return 0;
    return song + mem_u32(rdram, word);
}

// Resets track s and points it at the pattern, replacing whatever that track was playing. Notes
// already sounding are not touched: each has its own clock in its node. The caller must have
// checked that the pattern header lies in RAM, because the two stream offsets are read from it
// without another check.
void start_pattern(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t s,
                   std::uint32_t entry, std::uint32_t pattern) {
    const std::uint32_t song = mem_u32(rdram, player + P::kSong);
    const std::uint32_t track = player + P::kTracks + T::kSize * s;
    // Track time counts from the start of the pattern, unlike slot time, which counts in the song.
    // An event with delta 0 is therefore due in the same tick.
    write_u32(rdram, track + T::kTime, 0);
    write_u32(rdram, track + T::kFraction, 0);
    write_u32(rdram, track + T::kLastEvent, 0);
    write_u32(rdram, track + T::kNext, pattern + SoundPattern::kEvents);
    const std::uint32_t bend = mem_u32(rdram, pattern + SoundPattern::kBend);
    const std::uint32_t modulation = mem_u32(rdram, pattern + SoundPattern::kModulation);
    // A zero offset means the pattern has no such stream. It has to stay zero and not become the
    // song address, because a zero position is what marks a stream as idle.
    write_u32(rdram, track + T::kBend, bend == 0 ? 0 : song + bend);
    write_u32(rdram, track + T::kModulation, modulation == 0 ? 0 : song + modulation);
    write_u32(rdram, track + T::kLastBend, 0);
    write_u32(rdram, track + T::kLastModulation, 0);
    // 8192 is the middle of the 14-bit bend range, so no bend. Streams hold changes and not
    // absolute values, so both values need a known start for each pattern.
    write_u16(rdram, track + T::kBendValue, 8192);
    write_u16(rdram, track + T::kModulationValue, 0);
    const std::uint32_t channels = song + song_word(rdram, player, SoundSongData::kChannelTable);
    // 0xFF stands in for a channel byte that can't be read. play_note compares the channel with
    // P::kChannels before it indexes the reference table.
    const std::uint8_t channel = sound_ram_holds(channels + s) ? mem_u8(rdram, channels + s) : 0xFF;
    write_u8(rdram, track + T::kChannel, channel);
    // This and the note offset are copied as raw bytes and read back as signed in play_note, so a
    // stored 0xFE lowers by 2.
    write_u8(rdram, track + T::kVelocityOffset, mem_u8(rdram, entry + L::kVelocityOffset));
    write_u8(rdram, track + T::kNoteOffset, mem_u8(rdram, entry + L::kNoteOffset));
    write_u8(rdram, track + T::kSlot, static_cast<std::uint8_t>(s));
    const std::uint8_t program = mem_u8(rdram, entry + L::kProgram);
    // Program and volume are set here, before run_events plays the pattern's first notes in the
    // same tick.
    if (program != kKeep) change_program(rdram, player, program, channel);
    const std::uint8_t volume = mem_u8(rdram, entry + L::kVolume);
    if (volume != kKeep) write_controller(rdram, ctx, 7, channel, current_player_code(rdram), volume);
}

// Takes every due entry of slot s; false when the slot has ended.
void run_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t s, bool& first_loop) {
    // The slot clock moves at one place only, when the next entry is not yet due. However many
    // entries are taken, it advances at most once per tick.
    const std::uint32_t slot = player + P::kSlots + S::kSize * s;
    const Step step = player_step(rdram, player);
    for (std::uint32_t taken = 0;; ++taken) {
        const std::uint32_t entry = mem_u32(rdram, slot + S::kCurrent);
        if (!sound_ram_holds(entry, L::kSize) || taken >= kSlotEntriesPerTick) {
            record_sound_data_fault(
                taken >= kSlotEntriesPerTick ? "pattern list loops within one tick" : "pattern list outside RAM",
                entry);
            // A zero current entry is the mark of an ended slot; run_slots skips it from then on.
            // Its track may still have events left to play.
            write_u32(rdram, slot + S::kCurrent, 0);
            return;
        }
        // With a half step of 1, an entry that starts at tick 384 is taken once the slot clock
        // reads 383.
        if (step.half + mem_u32(rdram, slot + S::kTime) < mem_u32(rdram, entry + L::kStart)) {
            advance_clock(rdram, slot + S::kFraction, slot + S::kTime, step);
            return;
        }
        const std::uint16_t pattern = mem_u16(rdram, entry + L::kPattern);
        if (pattern == L::kEndMarker) {
            write_u32(rdram, slot + S::kCurrent, 0);
            return;
        }
        if (pattern == L::kLoopMarker) {
            // With this flag set, the loop marker acts as an end marker for the slot.
            if (mem_u8(rdram, player + P::kNoLoop) != 0) {
                write_u32(rdram, slot + S::kCurrent, 0);
                return;
            }
            const std::uint32_t loop_time = song_word(rdram, player, SoundSongData::kLoopTime);
            // A loop marker reuses the bytes at the note offset field as a 16-bit index, counted
            // from the slot's first entry: index 5 resumes at the sixth entry.
            write_u32(rdram, slot + S::kCurrent,
                      mem_u32(rdram, slot + S::kFirst) + L::kSize * mem_u16(rdram, entry + L::kNoteOffset));
            write_u32(rdram, slot + S::kTime, loop_time);
            write_u32(rdram, slot + S::kFraction, 0);
            // The tempo map and loop count belong to the player, while each slot meets its own
            // loop marker. Only the first slot to loop in a run_slots call rewinds the map and
            // counts, so 16 slots looping together add 1 and not 16.
            if (first_loop) {
                first_loop = false;
                seek_tempo_map(rdram, player, loop_time);
                write_u16(rdram, player + P::kLoopCount,
                          static_cast<std::uint16_t>(mem_u16(rdram, player + P::kLoopCount) + 1));
            }
            // The entry looped to may already be due at the loop time, so it is examined in this
            // same tick and not one tick late.
            continue;
        }
        const std::uint32_t address = pattern_address(rdram, player, pattern);
        if (!sound_ram_holds(address, SoundPattern::kEvents)) {
            record_sound_data_fault("pattern outside RAM", address);
            write_u32(rdram, slot + S::kCurrent, 0);
            return;
        }
        start_pattern(rdram, ctx, player, s, entry, address);
        // The loop goes on after a start. If two entries are due in one tick, both apply their
        // program and volume, but the track is left with the later pattern.
        write_u32(rdram, slot + S::kCurrent, entry + L::kSize);
    }
}

// The result tells whether any slot was active on entry, so it is still true in the call where the
// last slot ends. `first_loop` lives here because it must be shared by all slots of one call.
bool run_slots(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    bool running = false;
    bool first_loop = true;
    for (std::uint32_t s = 0; s < P::kSlotCount; ++s) {
        if (mem_u32(rdram, player + P::kSlots + S::kSize * s + S::kCurrent) == 0) continue;
        running = true;
        run_slot(rdram, ctx, player, s, first_loop);
    }
    return running;
}

// --- Events ---

std::uint32_t clamp_7bit(int value) { return value < 0 ? 0 : (value > 127 ? 127 : static_cast<std::uint32_t>(value)); }

// The mask has one bit per slot in 32-bit words: slot 37 is bit 5 of the second word.
bool slot_enabled(const std::uint8_t* rdram, std::uint32_t player, std::uint32_t slot) {
    return ((mem_u32(rdram, player + P::kSlotMask + 4u * (slot >> 5)) >> (slot & 31u)) & 1u) != 0;
}

// Starts one note and records when it must end. A note that can't be played is dropped silently,
// and the caller still moves past its event. Offsets are applied and then clamped to 0..127: note
// 60 with offset -2 plays 58, and velocity 126 with offset 5 plays 127.
void play_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t track,
               std::uint32_t event, std::uint32_t due) {
    const std::uint32_t channel = mem_u8(rdram, track + T::kChannel);
    const std::uint32_t slot = mem_u8(rdram, track + T::kSlot);
    if (channel >= P::kChannels || !slot_enabled(rdram, player, slot)) return;
    const std::uint32_t reference = mem_u32(rdram, player + P::kReferences + 4u * channel);
    if (reference == kNoReference) return;
    const std::uint32_t note = clamp_7bit(mem_u8(rdram, event + 2) + mem_s8(rdram, track + T::kNoteOffset));
    const std::uint32_t velocity = clamp_7bit(mem_u8(rdram, event + 3) + mem_s8(rdram, track + T::kVelocityOffset));
    // The node is taken before the note is started. With the pool empty nothing starts, since a
    // sounding note without a node would have no recorded end.
    const std::uint32_t node = take_note_node(rdram);
    if (node == 0) return;
    const std::int32_t priority = mem_u8(rdram, g_sound_player_note_flag.address) != 0 ? -1 : 0;
    const auto handle = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                      .u32(reference)
                                                      .u32(note)
                                                      .u32(velocity)
                                                      .u32(kNotePan)
                                                      .u32(channel)
                                                      .u32(current_player_code(rdram))
                                                      .u32(0)
                                                      .u32(slot)
                                                      .u32(mem_u8(rdram, player + P::kSlotFaders + slot))
                                                      .s32(priority)
                                                      .call(routine::sound_note_start));
    // No note was started, so the node must go back to the pool here or it would be lost to later
    // notes.
    if (handle == -1) {
        free_note_node(rdram, node);
        return;
    }
    write_u32(rdram, node + N::kHandle, static_cast<std::uint32_t>(handle));
    // The end is counted from when the event was due, not from the tick it was played on. Due at
    // 96 with duration 48 ends at 144 even if the note started at 95.
    write_u32(rdram, node + N::kEnd, due + mem_u16(rdram, event + 4));
    // The node gets its own copy of the track clock, so the note keeps its length when the track
    // is reset to zero by a new pattern or runs out of events.
    write_u32(rdram, node + N::kFraction, mem_u32(rdram, track + T::kFraction));
    write_u32(rdram, node + N::kTime, mem_u32(rdram, track + T::kTime));
}

// The marker has an effect only while a transition is armed; otherwise the song plays straight
// through it.
void reach_marker(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    if (mem_u8(rdram, player + P::kTransition + SoundPlayerTransition::kArmed) == 0) return;
    run_transition(rdram, ctx, player + P::kTransition,
                   mem_u32(rdram, player + P::kTransition + SoundPlayerTransition::kDestination), true);
    // The current player is read again instead of using the argument, so the flag cleared is that
    // of whichever player is current once run_transition has returned.
    write_u8(rdram, current_player(rdram) + P::kTransition + SoundPlayerTransition::kArmed, 0);
}

// Acts on one due event; returns its size, or 0 at the end of the track's events.
std::uint32_t act_on_event(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t track,
                           std::uint32_t event, std::uint32_t due) {
    // An event is a 16-bit delta and two bytes, plus a 16-bit duration for a note. For a note the
    // bytes are note and velocity; for a control event they are the value and the kind, both with
    // bit 7 set, except that kinds 0 and 1 are stored plain. 0x85 0x00 selects program 5, and 0xE4
    // 0x87 sets controller 7 to 100.
    const std::uint8_t status = mem_u8(rdram, event + 2);
    const std::uint8_t data = mem_u8(rdram, event + 3);
    const std::uint32_t channel = mem_u8(rdram, track + T::kChannel);
    // Must be tested first: 0xFF 0xFF would otherwise pass as a write of 127 to controller 127.
    if (status == 0xFF && data == 0xFF) return 0;
    if (status >= 0x80 && (data <= 1 || data >= 0x80)) {
        if (data == 0) {
            change_program(rdram, player, status & 0x7Fu, channel);
        } else if (data == 1) {
            write_controller(rdram, ctx, 130, channel, current_player_code(rdram), status & 0x7Fu);
        } else if ((data & 0x7Fu) == kTransitionMarker) {
            reach_marker(rdram, ctx, player);
        } else {
            write_controller(rdram, ctx, data & 0x7Fu, channel, current_player_code(rdram), status & 0x7Fu);
        }
        return 4;
    }
    // An event that only passes time. Its delta has already been added to the track's last event
    // time, so it can bridge a gap longer than a 16-bit delta can hold.
    if (status == 0 && data == 0) return 4;
    // The caller checked four bytes, but a note also has its duration in the next two.
    if (!sound_ram_holds(event, 6)) {
        record_sound_data_fault("note event past the end of RAM", event);
        return 0;
    }
    play_note(rdram, ctx, player, track, event, due);
    return 6;
}

// Plays all due events of one track. Deltas add up from the due time of the event before, not from
// the clock, so early playing never builds up into drift: deltas 96 and 48 are due at 96 and 144
// whatever the step.
void run_track_events(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t track) {
    const std::uint32_t half = mem_u32(rdram, player + P::kHalfStep);
    for (std::uint32_t taken = 0;; ++taken) {
        const std::uint32_t event = mem_u32(rdram, track + T::kNext);
        if (!sound_ram_holds(event, 4) || taken >= kTrackItemsPerTick) {
            record_sound_data_fault(taken >= kTrackItemsPerTick ? "event list without end" : "event list outside RAM",
                                    event);
            // A zero next event marks the track's event list as finished. Its controller streams
            // have positions of their own and may go on.
            write_u32(rdram, track + T::kNext, 0);
            return;
        }
        const std::uint32_t due = mem_u32(rdram, track + T::kLastEvent) + mem_u16(rdram, event);
        // Returning before anything is stored leaves the event in place, and its due time is
        // worked out again on the next tick.
        if (mem_u32(rdram, track + T::kTime) + half < due) return;
        write_u32(rdram, track + T::kLastEvent, due);
        const std::uint32_t size = act_on_event(rdram, ctx, player, track, event, due);
        if (size == 0) {
            write_u32(rdram, track + T::kNext, 0);
            return;
        }
        write_u32(rdram, track + T::kNext, event + size);
    }
}

// Like run_slots, this reports what was active on entry, so a track that reaches its end now still
// counts as playing.
bool run_events(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    bool playing = false;
    for (std::uint32_t t = 0; t < P::kSlotCount; ++t) {
        const std::uint32_t track = player + P::kTracks + T::kSize * t;
        if (mem_u32(rdram, track + T::kNext) == 0) continue;
        playing = true;
        run_track_events(rdram, ctx, player, track);
    }
    return playing;
}

// --- Controller streams ---

struct Stream {
    // Zero here means that the stream has ended or was not present.
    std::uint32_t position;  // track field
    std::uint32_t value;
    std::uint32_t last;
    std::uint32_t high_controller;
    std::uint32_t low_controller;
    bool signed_short;  // the one-byte change is signed (bend) or unsigned (modulation)
};
// Each stream drives two controllers, the first with the value above bit 6 and the second with the
// low seven bits. Writing only one of the pair would leave a mixed value.
constexpr Stream kBendStream{T::kBend, T::kBendValue, T::kLastBend, 128, 129, true};
constexpr Stream kModulationStream{T::kModulation, T::kModulationValue, T::kLastModulation, 1, 33, false};

// Reads one stream item at `at`: delta bytes, change and change bytes; false past RAM.
bool read_stream_item(const std::uint8_t* rdram, std::uint32_t at, const Stream& kind, std::uint32_t& delta,
                      std::uint32_t& delta_size, std::int32_t& change, std::uint32_t& change_size) {
    if (!sound_ram_holds(at, 2)) return false;
    const std::uint8_t d0 = mem_u8(rdram, at);
    delta_size = (d0 & 0x80u) != 0 ? 2 : 1;
    // A two-byte delta keeps its high part in the first byte: 0x81 0x20 is 288. The check above
    // already covers its second byte.
    delta = delta_size == 2 ? (((d0 & 0x7Fu) << 8) | mem_u8(rdram, at + 1)) : d0;
    const std::uint32_t c = at + delta_size;
    // Two bytes are asked for before it is known whether the change needs both.
    if (!sound_ram_holds(c, 2)) return false;
    const std::uint8_t c0 = mem_u8(rdram, c);
    if ((c0 & 0x80u) == 0) {
        change_size = 1;
        // The shift left puts bit 6 in the sign position and the shift right spreads it. A byte of
        // 0x7F is -1 for bend but 127 for modulation.
        change = kind.signed_short ? static_cast<std::int32_t>(static_cast<std::int8_t>(c0 << 1)) >> 1 : c0;
        return true;
    }
    change_size = 2;
    const std::uint32_t raw = ((static_cast<std::uint32_t>(c0) << 8) | mem_u8(rdram, c + 1)) & 0x7FFFu;
    // The two-byte form is a 15-bit signed number for both streams: 0xFF 0xF0 leaves 0x7FF0, which
    // is -16.
    change = (raw & 0x4000u) != 0 ? static_cast<std::int32_t>(raw) - 0x8000 : static_cast<std::int32_t>(raw);
    return true;
}

void run_track_stream(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t track,
                      const Stream& kind) {
    const std::uint32_t half = mem_u32(rdram, player + P::kHalfStep);
    for (std::uint32_t taken = 0;; ++taken) {
        const std::uint32_t at = mem_u32(rdram, track + kind.position);
        if (!sound_ram_holds(at, 2) || taken >= kTrackItemsPerTick) {
            record_sound_data_fault("controller stream without end", at);
            write_u32(rdram, track + kind.position, 0);
            return;
        }
        // These bytes would otherwise decode as a two-byte delta of 0, so the test has to come
        // before read_stream_item. A real delta of 0 must be stored as the single byte 0x00.
        if (mem_u8(rdram, at) == 0x80 && mem_u8(rdram, at + 1) == 0x00) {
            write_u32(rdram, track + kind.position, 0);
            return;
        }
        std::uint32_t delta = 0;
        std::uint32_t delta_size = 0;
        std::int32_t change = 0;
        std::uint32_t change_size = 0;
        if (!read_stream_item(rdram, at, kind, delta, delta_size, change, change_size)) {
            record_sound_data_fault("controller stream without end", at);
            write_u32(rdram, track + kind.position, 0);
            return;
        }
        const std::uint32_t due = mem_u32(rdram, track + kind.last) + delta;
        // The item has been decoded but nothing is stored yet, so it is read again unchanged on
        // the next tick.
        if (mem_u32(rdram, track + T::kTime) + half < due) return;
        write_u32(rdram, track + kind.last, due);
        // Changes accumulate in 16 bits and wrap without clamping. From the bend centre, 8192 - 16
        // is 8176, which goes out as 63 and 112.
        const auto value = static_cast<std::uint16_t>(mem_u16(rdram, track + kind.value) + change);
        write_u16(rdram, track + kind.value, value);
        write_u32(rdram, track + kind.position, at + delta_size + change_size);
        const std::uint32_t channel = mem_u8(rdram, track + T::kChannel);
        const std::uint32_t code = current_player_code(rdram);
        write_controller(rdram, ctx, kind.high_controller, channel, code, (value >> 7) & 0xFFu);
        write_controller(rdram, ctx, kind.low_controller, channel, code, value & 0x7Fu);
    }
}

// The two streams of a track run independently, each with its own position, value and last due
// time, but both are measured against the one track clock.
void run_streams(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, const Stream& kind) {
    for (std::uint32_t t = 0; t < P::kSlotCount; ++t) {
        const std::uint32_t track = player + P::kTracks + T::kSize * t;
        if (mem_u32(rdram, track + kind.position) != 0) run_track_stream(rdram, ctx, player, track, kind);
    }
}

// Runs after events and streams so that all of them compare with the same track time within a
// tick. The clock keeps moving while any one of the three is left, since a stream can outlast the
// notes.
void advance_track_clocks(std::uint8_t* rdram, std::uint32_t player) {
    const Step step = player_step(rdram, player);
    for (std::uint32_t t = 0; t < P::kSlotCount; ++t) {
        const std::uint32_t track = player + P::kTracks + T::kSize * t;
        if (mem_u32(rdram, track + T::kNext) == 0 && mem_u32(rdram, track + T::kBend) == 0 &&
            mem_u32(rdram, track + T::kModulation) == 0) {
            continue;
        }
        advance_clock(rdram, track + T::kFraction, track + T::kTime, step);
    }
}

// Walks the player's sounding notes, moving each node's clock or ending the note. A node at 95
// with end 144, step 3 and half step 1 is ended when its clock reads 143. The result is true if
// the list held any note on entry, including one that ends in this call.
bool run_note_ends(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const Step step = player_step(rdram, player);
    std::uint32_t node = mem_u32(rdram, player + P::kSounding);
    const bool sounding = node != 0;
    // The step count is capped at the size of the node pool, so a list linked back on itself can't
    // hold up the tick.
    for (std::uint32_t steps = 0; node != 0 && steps < kSoundNoteNodes; ++steps) {
        // Read before the node can be released, so the walk doesn't depend on the links of a node
        // that has been given up.
        const std::uint32_t next = mem_u32(rdram, node + N::kNext);
        const auto time = static_cast<std::int32_t>(mem_u32(rdram, node + N::kTime) + step.half);
        if (time < static_cast<std::int32_t>(mem_u32(rdram, node + N::kEnd))) {
            advance_clock(rdram, node + N::kFraction, node + N::kTime, step);
        } else {
            // The handle is read and the note told to stop while the node is still held; after the
            // release its fields must not be relied on.
            GuestCall(rdram, ctx).u32(mem_u32(rdram, node + N::kHandle)).call(routine::sound_handle_mark_stop);
            release_note_node(rdram, node);
        }
        node = next;
    }
    return sounding;
}

}  // namespace

// The order matters. The tempo comes first so that the step is right for every clock, slots
// precede events so that a new pattern sounds in the tick it starts, and clocks move only after
// everything due has been taken. A note started in this tick also has its own clock advanced in
// this tick, which keeps it level with its track.
bool tick_current_player(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t player = current_player(rdram);
    advance_tempo_map(rdram, player);
    compute_step(rdram, player);
    advance_tempo_clock(rdram, player);
    const bool slots = run_slots(rdram, ctx, player);
    const bool events = run_events(rdram, ctx, player);
    run_streams(rdram, ctx, player, kBendStream);
    run_streams(rdram, ctx, player, kModulationStream);
    advance_track_clocks(rdram, player);
    const bool notes = run_note_ends(rdram, ctx, player);
    prune_note_nodes(rdram, ctx);
    // Each part was run and stored on its own, so the short-circuit here can't skip work. The tick
    // reports activity until slots, event lists and sounding notes are all finished; a controller
    // stream alone doesn't count.
    return slots || events || notes;
}

// This and the following guest routines run single parts of the tick on the current player. Called
// separately, they need the same order as tick_current_player.
void sound_tempo_map_advance(std::uint8_t* rdram, GuestCpuContext*) { advance_tempo_map(rdram, current_player(rdram)); }
void sound_player_step_compute(std::uint8_t* rdram, GuestCpuContext*) { compute_step(rdram, current_player(rdram)); }
void sound_tempo_clock_advance(std::uint8_t* rdram, GuestCpuContext*) {
    advance_tempo_clock(rdram, current_player(rdram));
}

// a0 is the song time in ticks to seek to.
void sound_tempo_map_seek(std::uint8_t* rdram, GuestCpuContext* ctx) {
    seek_tempo_map(rdram, current_player(rdram), arg_u32(rdram, ctx, 0));
}

// v0 is 1 if any slot was active when the call began, else 0.
void sound_player_slots_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, run_slots(rdram, ctx, current_player(rdram)) ? 1 : 0);
}

void sound_player_events_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, run_events(rdram, ctx, current_player(rdram)) ? 1 : 0);
}

void sound_player_bend_streams_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_streams(rdram, ctx, current_player(rdram), kBendStream);
}

void sound_player_mod_streams_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    run_streams(rdram, ctx, current_player(rdram), kModulationStream);
}

void sound_player_track_clocks_advance(std::uint8_t* rdram, GuestCpuContext*) {
    advance_track_clocks(rdram, current_player(rdram));
}

void sound_player_note_ends_run(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, run_note_ends(rdram, ctx, current_player(rdram)) ? 1 : 0);
}

// The guest switches to truncation for this one conversion; an explicit mode has that effect.
std::int32_t rate_scale_4096(const std::uint8_t* rdram, std::uint32_t count) {
    // Gives the ratio of count to the output rate with 4096 as 1.0. At rate 32000, a count of
    // 48000 gives 6144, or one and a half.
    const float scaled =
        (static_cast<float>(count) * 4096.0f) / static_cast<float>(mem_u32(rdram, g_sound_output_rate.address));
    const std::int32_t whole = runtime::guest_convert_to_s32(scaled, runtime::GuestRoundingMode::TowardZero);
    // Any negative result of the conversion is folded into the single value -1.
    return whole < 0 ? -1 : whole;
}

void sound_rate_scale_4096(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, rate_scale_4096(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {

// tick_current_player has no row here; only its parts and the rate conversion are listed as guest
// routines.
constexpr runtime::GuestFunctionRow kSequenceTickRows[] = {
    {routine::sound_rate_scale_4096, sound_rate_scale_4096, 0},
    {routine::sound_player_events_run, sound_player_events_run, 0},
    {routine::sound_player_track_clocks_advance, sound_player_track_clocks_advance, 0},
    {routine::sound_player_note_ends_run, sound_player_note_ends_run, 0},
    {routine::sound_player_bend_streams_run, sound_player_bend_streams_run, 0},
    {routine::sound_player_mod_streams_run, sound_player_mod_streams_run, 0},
    {routine::sound_player_slots_run, sound_player_slots_run, 0},
    {routine::sound_player_step_compute, sound_player_step_compute, 0},
    {routine::sound_tempo_map_advance, sound_tempo_map_advance, 0},
    {routine::sound_tempo_clock_advance, sound_tempo_clock_advance, 0},
    {routine::sound_tempo_map_seek, sound_tempo_map_seek, 0},
};

}  // namespace

runtime::GuestFunctionRows sequence_tick_rows() { return kSequenceTickRows; }

}  // namespace game
