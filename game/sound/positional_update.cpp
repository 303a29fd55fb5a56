// The per-frame emitter update, run by the audio frame routine under the sound lock. Each
// registered emitter is evaluated afresh every frame. A start-pending emitter starts its
// sound when it is audible (one that is silent and stops when silent waits instead); a
// limited one becomes a candidate of its limiter group. A playing emitter's sound receives
// its positional values, is stopped when it falls silent (if the emitter asks for that), and
// when it has ended the emitter starts again (persistent) or leaves.
//
// The limiter: per group the waiting candidates, loudest first, meet the playing sounds,
// quietest first. A candidate that leads the quietest playing sound by more than the high
// margin starts at once; by more than the low margin it must keep that lead for 20 frames;
// a started candidate displaces that sound from the comparison. Sounds started this way
// fade in. The tables hold 32 groups, candidates and playing records each; a record that
// finds its table full is dropped.
#include "game/sound/positional_update.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/positional_evaluation.h"
#include "game/sound/positional_listeners.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using C = SoundLimitCandidate;
using E = SoundEmitterRecord;
using G = SoundLimitGroup;
using P = SoundLimitPlaying;
using S = SoundEmitterState;

// Ends the walk of the emitter list even if its links form a loop; emitters beyond this count
// would not be updated.
constexpr std::uint32_t kEmitterLimit = 4096;

std::uint32_t state_of(const std::uint8_t* rdram, std::uint32_t e) { return mem_u32(rdram, e + E::kState); }
// Replaces the whole word, so the caller has to build the new value from a current read or it
// drops bits set in between.
void set_state(std::uint8_t* rdram, std::uint32_t e, std::uint32_t state) { write_u32(rdram, e + E::kState, state); }

// The three record helpers do not check the index; callers keep it below kSoundLimitTableSize.
std::uint32_t group_record(std::uint32_t n) { return g_sound_limit_groups.address + G::kSize * n; }
std::uint32_t candidate_record(std::uint32_t n) { return g_sound_limit_candidates.address + C::kSize * n; }
std::uint32_t playing_record(std::uint32_t n) { return g_sound_limit_playing.address + P::kSize * n; }

// The group of a key, added when there is none and room for it; 0 when there is neither.
std::uint32_t find_or_add_group(std::uint8_t* rdram, std::uint32_t key) {
    const std::uint32_t count = mem_u8(rdram, g_sound_limit_group_count.address);
    // The second bound keeps the search inside the table even if the count byte in guest memory
    // holds more than the table size.
    for (std::uint32_t n = 0; n < count && n < kSoundLimitTableSize; ++n) {
        if (mem_u32(rdram, group_record(n) + G::kKey) == key) return group_record(n);
    }
    if (count >= kSoundLimitTableSize) return 0;
    const std::uint32_t group = group_record(count);
    write_u32(rdram, group + G::kKey, key);
    // Clearing the limiter resets only the counts, so a reused group still holds last frame's list
    // heads. Both must be zeroed before anything is inserted.
    write_u32(rdram, group + G::kCandidates, 0);
    write_u32(rdram, group + G::kPlaying, 0);
    write_u8(rdram, g_sound_limit_group_count.address, static_cast<std::uint8_t>(count + 1));
    return group;
}

bool group_exists(const std::uint8_t* rdram, std::uint32_t key) {
    const std::uint32_t count = mem_u8(rdram, g_sound_limit_group_count.address);
    for (std::uint32_t n = 0; n < count && n < kSoundLimitTableSize; ++n) {
        if (mem_u32(rdram, group_record(n) + G::kKey) == key) return true;
    }
    return false;
}

// Inserts `record` into the list at `head_word` before the first record for which
// `goes_before(its volume)` holds.
template <typename Before>
void insert_sorted(std::uint8_t* rdram, std::uint32_t head_word, std::uint32_t record, std::uint32_t volume_field,
                   Before goes_before) {
    // `link` is the address of the word that leads to `at`: first the group's list head, then the
    // previous record. Inserting at the front, in the middle or at the end is therefore the same
    // two writes.
    std::uint32_t link = head_word;
    std::uint32_t at = mem_u32(rdram, link);
    for (std::uint32_t n = 0; at != 0 && n < kSoundLimitTableSize; ++n) {
        if (goes_before(mem_f32(rdram, at + volume_field))) break;
        link = at;  // the next word is the record's first word
        at = mem_u32(rdram, at);
    }
    write_u32(rdram, record, at);
    write_u32(rdram, link, record);
}

// Enters a sounding emitter in its group's quietest-first list. The table check comes before the
// group lookup, so a full playing table does not use up a group.
void note_playing(std::uint8_t* rdram, std::uint32_t emitter, float volume) {
    const std::uint32_t count = mem_u8(rdram, g_sound_limit_playing_count.address);
    if (count >= kSoundLimitTableSize) return;
    const std::uint32_t group = find_or_add_group(rdram, mem_u32(rdram, emitter + E::kGroupKey));
    if (group == 0) return;
    const std::uint32_t record = playing_record(count);
    write_f32(rdram, record + P::kVolume, volume);
    write_u32(rdram, record + P::kEmitter, emitter);
    // Inserting 0.5 into 0.2, 0.8 passes 0.2 and stops at 0.8, giving 0.2, 0.5, 0.8. The head is
    // thus the sound that a candidate has to beat.
    insert_sorted(rdram, group + G::kPlaying, record, P::kVolume, [volume](float other) { return other > volume; });
    write_u8(rdram, g_sound_limit_playing_count.address, static_cast<std::uint8_t>(count + 1));
}

// Returns false, with nothing written, when the candidate table is full or a new group would be
// needed and there is no room. The emitter then stays start-pending and applies again at the next
// update.
bool add_candidate(std::uint8_t* rdram, std::uint32_t emitter, const EmitterValues& v) {
    const std::uint32_t count = mem_u8(rdram, g_sound_limit_candidate_count.address);
    const std::uint32_t key = mem_u32(rdram, emitter + E::kGroupKey);
    if (count >= kSoundLimitTableSize) return false;
    if (!group_exists(rdram, key) && mem_u8(rdram, g_sound_limit_group_count.address) >= kSoundLimitTableSize) {
        return false;
    }
    // Cannot give 0 here, because the test above has shown that the group exists or that there is
    // room for it.
    const std::uint32_t group = find_or_add_group(rdram, key);
    const std::uint32_t record = candidate_record(count);
    // The values are kept because the sound may start only after all emitters have been walked.
    // candidate_values reads them back by fixed offsets 0, 4, 8, 12 and 16, so the order here and
    // there must stay the same.
    const float values[5] = {v.volume, v.side, v.height, v.front_back, v.doppler};
    for (std::uint32_t i = 0; i < 5; ++i) write_f32(rdram, record + C::kValues + 4 * i, values[i]);
    write_u32(rdram, record + C::kEmitter, emitter);
    const float volume = v.volume;
    // The reverse of the playing list: inserting 0.5 into 0.8, 0.2 gives 0.8, 0.5, 0.2, so the
    // loudest candidate is tried first.
    insert_sorted(rdram, group + G::kCandidates, record, C::kValues, [volume](float other) { return other < volume; });
    write_u8(rdram, g_sound_limit_candidate_count.address, static_cast<std::uint8_t>(count + 1));
    return true;
}

EmitterValues candidate_values(const std::uint8_t* rdram, std::uint32_t candidate) {
    EmitterValues v;
    v.volume = mem_f32(rdram, candidate + C::kValues);
    v.side = mem_f32(rdram, candidate + C::kValues + 4);
    v.height = mem_f32(rdram, candidate + C::kValues + 8);
    v.front_back = mem_f32(rdram, candidate + C::kValues + 12);
    v.doppler = mem_f32(rdram, candidate + C::kValues + 16);
    return v;
}

// Whether a candidate leading the quietest playing sound by `lead` starts now.
bool wins(std::uint8_t* rdram, std::uint32_t emitter, float lead) {
    if (lead <= mem_f32(rdram, kSoundLimitMarginLow)) return false;
    if (lead <= mem_f32(rdram, kSoundLimitMarginHigh)) {
        // The count lives in the emitter record because the candidate tables are emptied every
        // frame. Registration sets it to 0, so the first qualifying frame makes it 1.
        const auto frames = static_cast<std::uint16_t>(mem_u16(rdram, emitter + E::kPersistence) + 1);
        runtime::write_u16(rdram, emitter + E::kPersistence, frames);
        return frames >= kLimiterPersistence;
    }
    runtime::write_u16(rdram, emitter + E::kPersistence, 0);
    return true;
}

// Tries the candidates in order against whatever sound heads the playing list at that moment. A
// sound started here is not added to that list; follow_up notes it at the next update, once its
// start is no longer pending.
void resolve_group(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t group) {
    std::uint32_t candidate = mem_u32(rdram, group + G::kCandidates);
    for (std::uint32_t n = 0; candidate != 0 && n < kSoundLimitTableSize; ++n) {
        const std::uint32_t emitter = mem_u32(rdram, candidate + C::kEmitter);
        // Read again for each candidate, since a successful start moves the head. With 0.2 and 0.4
        // playing, a candidate that displaces 0.2 leaves the next one to be measured against 0.4.
        const std::uint32_t quietest = mem_u32(rdram, group + G::kPlaying);
        const float lead =
            mem_f32(rdram, candidate + C::kValues) - (quietest == 0 ? 0.0f : mem_f32(rdram, quietest + P::kVolume));
        // With nothing left to compare against, the candidate starts without a margin and its
        // frame count is not touched.
        if (quietest == 0 || wins(rdram, emitter, lead)) {
            const std::uint32_t handle = play_sound_by_id(rdram, ctx, mem_u16(rdram, emitter + E::kSoundId), 127, 64);
            write_u32(rdram, emitter + E::kHandle, handle);
            const std::uint32_t state = state_of(rdram, emitter);
            if (handle != kNoHandle) {
                // The fade value and its bit are set before the values are applied, so
                // apply_emitter already sees an emitter that is fading in from 0.
                write_f32(rdram, emitter + E::kFadeIn, 0.0f);
                set_state(rdram, emitter, state | S::kFadingIn);
                apply_emitter(rdram, emitter, candidate_values(rdram, candidate));
                // Reads the state afresh, because the local copy was taken before the fade-in bit
                // was set and writing it back would lose that bit.
                set_state(rdram, emitter, state_of(rdram, emitter) & ~S::kStartPending);
                // Only the list head moves on; the displaced sound is not stopped here. A start
                // that fails leaves the head in place for the next candidate.
                if (quietest != 0) write_u32(rdram, group + G::kPlaying, mem_u32(rdram, quietest + P::kNext));
            } else if ((state & S::kPersistent) == 0) {
                set_state(rdram, emitter, (state | S::kRemove) & ~S::kStartPending);
            }
        }
        candidate = mem_u32(rdram, candidate + C::kNext);
    }
}

// Only the counts are reset. The records keep old contents and are filled again as they are handed
// out.
void clear_limiter(std::uint8_t* rdram) {
    write_u8(rdram, g_sound_limit_group_count.address, 0);
    write_u8(rdram, g_sound_limit_candidate_count.address, 0);
    write_u8(rdram, g_sound_limit_playing_count.address, 0);
}

void resolve_limiter(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t count = mem_u8(rdram, g_sound_limit_group_count.address);
    for (std::uint32_t n = 0; n < count && n < kSoundLimitTableSize; ++n) resolve_group(rdram, ctx, group_record(n));
}

// Tells update_emitters whether an emitter is finished for this frame (kEmitter) or still has to
// pass through follow_up (kFollowUp).
enum class Next { kEmitter, kFollowUp };

// Steps 3 to 5 of one emitter; kFollowUp goes on with the writes and the fade-in.
Next start_or_check(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t e, const EmitterValues& v) {
    std::uint32_t state = state_of(rdram, e);
    // Must come first: a silenced emitter has neither a pending start nor a live sound and would
    // otherwise be taken for one whose sound has ended.
    if ((state & S::kSilenced) != 0) {
        // Becoming audible only sets the pending bit, so the sound itself starts at the next
        // update at the earliest.
        if (v.volume != 0.0f) set_state(rdram, e, (state & ~S::kSilenced) | S::kStartPending);
        return Next::kEmitter;
    }
    if ((state & S::kStartPending) == 0) {
        // The lookup serves only as a test of whether the sound still exists; the handle stored is
        // the original one, not what the lookup returned.
        const std::uint32_t handle = lookup_engine_handle(rdram, mem_u32(rdram, e + E::kHandle)) == kNoHandle
                                         ? kNoHandle
                                         : mem_u32(rdram, e + E::kHandle);
        write_u32(rdram, e + E::kHandle, handle);
        if (handle == kNoHandle)
            set_state(rdram, e, state | ((state & S::kPersistent) == 0 ? S::kRemove : S::kStartPending));
        return Next::kFollowUp;
    }
    // Waiting is chosen before the limiter is asked, so a silent emitter takes no candidate
    // record. It applies whether or not the emitter is persistent.
    if (v.volume == 0.0f && (state & S::kStopWhenSilent) != 0) {
        set_state(rdram, e, (state | S::kSilenced) & ~S::kStartPending);
        return Next::kFollowUp;
    }
    // An accepted candidate is done for now, since resolve_limiter decides later in the same
    // update. A refused one goes on to follow_up, where its missing handle means that no sound is
    // touched.
    if ((state & S::kLimited) != 0) return add_candidate(rdram, e, v) ? Next::kEmitter : Next::kFollowUp;
    const std::uint32_t handle = play_sound_by_id(rdram, ctx, mem_u16(rdram, e + E::kSoundId), 127, 64);
    write_u32(rdram, e + E::kHandle, handle);
    if (handle != kNoHandle) {
        set_state(rdram, e, state & ~S::kStartPending);
        return Next::kFollowUp;
    }
    // The pending bit is left set, so a persistent emitter repeats the attempt each frame until a
    // sound starts or it falls silent and has to wait.
    if ((state & S::kPersistent) != 0) return Next::kEmitter;
    set_state(rdram, e, (state | S::kRemove) & ~S::kStartPending);
    return Next::kFollowUp;
}

// Handles the sound, if there is one, and then the fade. The state is read again because
// start_or_check may just have changed it.
void follow_up(std::uint8_t* rdram, std::uint32_t e, const EmitterValues& v) {
    const std::uint32_t handle = mem_u32(rdram, e + E::kHandle);
    std::uint32_t state = state_of(rdram, e);
    if (handle != kNoHandle) {
        // Comes before the silence test, so a limited sound that is stopped in this frame still
        // takes part in the comparison, with volume 0.
        if ((state & S::kLimited) != 0) note_playing(rdram, e, v.volume);
        if (v.volume == 0.0f && (state & S::kStopWhenSilent) != 0) {
            mark_handle_stop(rdram, handle);
            write_u32(rdram, e + E::kHandle, kNoHandle);
            // A persistent emitter stays in the list and waits to become audible; any other is
            // unlinked by the next update.
            state |= (state & S::kPersistent) != 0 ? S::kSilenced : S::kRemove;
            set_state(rdram, e, state);
        } else {
            apply_emitter(rdram, e, v);
        }
    }
    // The fade moves on after the values were applied, so each frame uses the level reached before
    // it. If the step were 0.25, four updates would take it from 0 to 1.0 and clear the bit.
    if ((state & S::kFadingIn) != 0) {
        const float fade = mem_f32(rdram, e + E::kFadeIn) + mem_f32(rdram, kSoundFadeInStep);
        write_f32(rdram, e + E::kFadeIn, fade);
        if (fade >= 1.0f) set_state(rdram, e, state_of(rdram, e) & ~S::kFadingIn);
    }
}

}  // namespace

// Works in three stages: empty the tables, walk all emitters, then settle the groups. It takes no
// lock, so the caller must hold it.
void update_emitters(std::uint8_t* rdram, GuestCpuContext* ctx) {
    clear_limiter(rdram);
    std::uint32_t e = mem_u32(rdram, g_sound_engine_emitters.address);
    for (std::uint32_t n = 0; e != 0 && n < kEmitterLimit; ++n) {
        // Read first because the emitter may be unlinked in this pass.
        const std::uint32_t next = mem_u32(rdram, e + E::kNext);
        // The mark was set in an earlier update. Acting on it only now keeps unlinking in one
        // place, and the emitter is not evaluated again.
        if ((state_of(rdram, e) & S::kRemove) != 0) {
            unlink_emitter(rdram, e);
        } else {
            EmitterValues values;
            evaluate_emitter(rdram, e, values);
            if (start_or_check(rdram, ctx, e, values) == Next::kFollowUp) follow_up(rdram, e, values);
        }
        e = next;
    }
    // Must follow the walk: only then are all playing sounds and candidates in the tables, so the
    // outcome does not hang on an emitter's place in the list.
    resolve_limiter(rdram, ctx);
}

void sound_emitters_update(std::uint8_t* rdram, GuestCpuContext* ctx) { update_emitters(rdram, ctx); }

void sound_limiter_clear(std::uint8_t* rdram, GuestCpuContext*) { clear_limiter(rdram); }

// Guest entry: a0 is the emitter and a1 the volume as float bits. Nothing is returned, so the
// caller cannot tell when a full table dropped the record.
void sound_limiter_note_playing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    note_playing(rdram, arg_u32(rdram, ctx, 0), arg_f32_bits(rdram, ctx, 1));
}

// Guest entry: a0 is the emitter, followed by volume, side, height, front/back and Doppler as
// float bits. v0 is 1 when the candidate was taken and 0 when a table had no room.
void sound_limiter_add_candidate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    EmitterValues v;
    v.volume = arg_f32_bits(rdram, ctx, 1);
    v.side = arg_f32_bits(rdram, ctx, 2);
    v.height = arg_f32_bits(rdram, ctx, 3);
    v.front_back = arg_f32_bits(rdram, ctx, 4);
    v.doppler = arg_f32_bits(rdram, ctx, 5);
    runtime::return_u32(ctx, add_candidate(rdram, arg_u32(rdram, ctx, 0), v) ? 1 : 0);
}

void sound_limiter_resolve(std::uint8_t* rdram, GuestCpuContext* ctx) { resolve_limiter(rdram, ctx); }

namespace {

// update_emitters has a guest entry of its own, sound_emitters_update; the limiter's steps are
// listed separately so that each can also be called alone.
constexpr runtime::GuestFunctionRow kPositionalUpdateRows[] = {
    {routine::sound_limiter_clear, sound_limiter_clear, 0},
    {routine::sound_limiter_note_playing, sound_limiter_note_playing, 0},
    {routine::sound_limiter_add_candidate, sound_limiter_add_candidate, 0},
    {routine::sound_limiter_resolve, sound_limiter_resolve, 0},
    {routine::sound_emitters_update, sound_emitters_update, 0},
};

}  // namespace

runtime::GuestFunctionRows positional_update_rows() { return kPositionalUpdateRows; }

}  // namespace game
