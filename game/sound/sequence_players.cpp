// The sequence players. A song starts on the first free player from a song entry of a kind-0
// group: the entry chooses each channel's program and controller values, the group's
// instrument and drum tables map programs to sound references, and the song data gives the
// tempo, the tempo map and each slot's pattern list. The handle the start returns is the
// game's only way to name the song afterwards; bit 31 of a handle names the song queued on
// that player instead. Each note a player starts is remembered in a node of a shared pool of
// 256, so the player can release notes whose time has run out and silence all of them.
//
// Program numbers are 0..127 (255 ends a program table) and channels 0..15: a program record
// with a number from 128 to 254 would be mapped past the 128-byte map and is skipped with a
// record; a channel byte above 15 names no channel and plays nothing.
#include "game/sound/sequence_players.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/engine_reset.h"
#include "game/sound/player_control.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using P = SoundEnginePlayer;
using N = SoundNoteNode;
using O = SoundStartOptions;

// Does double duty: in a program table it ends the list, and in a program map it marks a program
// that has no record.
constexpr std::uint8_t kNoProgram = 255;
constexpr std::uint32_t kPrograms = 128;
constexpr std::uint32_t kNoReference = 0xFFFFFFFFu;
// Keeps the low 31 bits, so that bit 31 stays free to mark a queued song.
constexpr std::uint32_t kHandleMask = 0x7FFFFFFFu;
// start_player checks this many bytes of the song before start_on_player reads the tempo and the
// offsets from it.
constexpr std::uint32_t kSongHeaderBytes = 0x18;
// On this channel change_program uses the drum map and drum table; the other channels use the
// instrument ones.
constexpr std::uint32_t kDrumChannel = 9;
// Controller numbers in the order of the four value bytes that follow the program byte in a
// channel's setup. Reordering them would send each value to the wrong controller.
constexpr std::uint32_t kSongEntryChannelsWritten[] = {7, 10, 91, 93};

// The stored byte is inverted: zero means taken. A paused player is still in use, so its handle
// keeps working.
bool in_use(const std::uint8_t* rdram, std::uint32_t player) { return mem_u8(rdram, player + P::kFree) == 0; }
// Tells whether the player is running. Pausing clears it, and so does a start that asks to stay
// still, while the player remains in use.
bool active(const std::uint8_t* rdram, std::uint32_t player) { return mem_u8(rdram, player + P::kActive) != 0; }

// Turns a table ordered by record into a map indexed by program number, so that later lookups need
// no search. If the third record (i = 2) holds program 40, the byte at map + 40 becomes 2. When
// two records hold the same program, the later one wins.
void build_program_map(std::uint8_t* rdram, std::uint32_t map, std::uint32_t table) {
    // The map belongs to a player that is used again for other songs, so old entries must go
    // before the new table is read.
    for (std::uint32_t p = 0; p < kPrograms; ++p) write_u8(rdram, map + p, kNoProgram);
    bool skipped = false;
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t record = table + SoundProgramRecord::kSize * i;
        // Checked for each record because only a 255 ends the table; without the check a table
        // lacking one would be read past RAM. Records mapped up to that point stay mapped.
        if (!sound_ram_holds(record, SoundProgramRecord::kSize)) {
            record_sound_data_fault("program table without end", table);
            return;
        }
        const std::uint8_t program = mem_u8(rdram, record + SoundProgramRecord::kProgram);
        if (program == kNoProgram) return;
        if (program >= kPrograms) {
            // Reported once per table, however many such records it has.
            if (!skipped) record_sound_data_fault("program number above 127", record);
            skipped = true;
            // The record is passed over but still counted in i, so the indices stored for later
            // records go on matching their positions in the table.
            continue;
        }
        write_u8(rdram, map + program, static_cast<std::uint8_t>(i));
    }
}

// Hands out the next serial number that no player in use holds. The serial wraps from 0x7FFFFFFF
// to 0, so an old number can come round again while its song is still playing; the scan over the
// players catches that. The loop ends because successive candidates differ and only kSoundPlayers
// of them can be taken.
std::uint32_t assign_handle(std::uint8_t* rdram, std::uint32_t index) {
    for (;;) {
        const std::uint32_t candidate = mem_u32(rdram, g_sound_player_handle_serial.address);
        // Advanced before the check, so a taken candidate is not tried again on the next pass.
        write_u32(rdram, g_sound_player_handle_serial.address, (candidate + 1u) & kHandleMask);
        bool taken = false;
        for (std::uint32_t k = 0; k < kSoundPlayers; ++k) {
            const std::uint32_t player = player_address(k);
            // A free player still carries the handle of its last song; such a handle does not
            // count as taken.
            if (in_use(rdram, player) && mem_u32(rdram, player + P::kHandle) == candidate) taken = true;
        }
        if (taken) continue;
        write_u32(rdram, player_address(index) + P::kHandle, candidate);
        return candidate;
    }
}

void fade(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t level, std::uint32_t time, std::uint32_t code) {
    GuestCall(rdram, ctx).u32(level).u32(time).u32(code).u32(0).u32(0).call(routine::func_8001B9F8);
}

// Start options: slot mask, speed, slot fader codes and a fade-in.
void apply_options(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t options) {
    // With no options the flags are 0, so each block below falls to its default or is skipped, and
    // nothing is read through the null address.
    const std::uint32_t flags = options == 0 ? 0 : mem_u32(rdram, options + O::kFlags);
    const bool mask_given = (flags & O::kMaskGiven) != 0;
    // Without a given mask both words are all ones, which leaves no slot masked out.
    write_u32(rdram, player + P::kSlotMask, mask_given ? mem_u32(rdram, options + O::kMask0) : 0xFFFFFFFFu);
    write_u32(rdram, player + P::kSlotMask + 4, mask_given ? mem_u32(rdram, options + O::kMask1) : 0xFFFFFFFFu);
    write_u16(rdram, player + P::kSpeed, (flags & O::kSpeedGiven) != 0 ? mem_u16(rdram, options + O::kSpeed) : 256);
    if ((flags & O::kPairsGiven) != 0) {
        const std::uint32_t pairs = mem_u32(rdram, options + O::kPairs);
        const std::uint32_t count = mem_u8(rdram, options + O::kPairCount);
        // The count comes from the caller's data, so each pair is checked and the loop stops at
        // the first one outside RAM.
        for (std::uint32_t i = 0; i < count && sound_ram_holds(pairs + 2u * i, 2); ++i) {
            const std::uint8_t slot = mem_u8(rdram, pairs + 2u * i);
            const std::uint8_t code = mem_u8(rdram, pairs + 2u * i + 1);
            // Replaces the player's own code that start_on_player has already stored for this
            // slot, which is why the options are applied after that fill. A slot number out of
            // range stores nothing, but its code still goes to set_fader_group.
            if (slot < P::kSlotCount) write_u8(rdram, player + P::kSlotFaders + slot, code);
            set_fader_group(rdram, code, 0);
        }
    }
    if ((flags & O::kFadeGiven) != 0) {
        const std::uint32_t level = mem_u8(rdram, options + O::kFadeLevel);
        const std::uint32_t time = mem_u16(rdram, options + O::kFadeTime);
        // Fades the player's own fader first, so kFaderCode must be set before the options are
        // applied. The listed codes below then get the same level and time.
        fade(rdram, ctx, level, time, mem_u8(rdram, player + P::kFaderCode));
        const std::uint32_t codes = mem_u32(rdram, options + O::kFaders);
        const std::uint32_t count = mem_u8(rdram, options + O::kFaderCount);
        for (std::uint32_t i = 0; i < count && sound_ram_holds(codes + i); ++i) {
            fade(rdram, ctx, level, time, mem_u8(rdram, codes + i));
        }
    }
}

// The slots' pattern lists and the tracks' positions from the song.
void reset_slots(std::uint8_t* rdram, std::uint32_t player, std::uint32_t song) {
    // Offsets in the song data count from the start of the song. With the song at 0x80100000, an
    // offset of 0x40 gives 0x80100040.
    const std::uint32_t slot_table = song + mem_u32(rdram, song + SoundSongData::kSlotTable);
    bool reported = false;
    for (std::uint32_t s = 0; s < P::kSlotCount; ++s) {
        const std::uint32_t slot = player + P::kSlots + SoundSlotState::kSize * s;
        const std::uint32_t track = player + P::kTracks + SoundTrackState::kSize * s;
        write_u32(rdram, slot + SoundSlotState::kFraction, 0);
        write_u32(rdram, slot + SoundSlotState::kTime, 0);
        write_u32(rdram, track + SoundTrackState::kNext, 0);
        write_u32(rdram, track + SoundTrackState::kBend, 0);
        write_u32(rdram, track + SoundTrackState::kModulation, 0);
        // Zero stands for a slot without a pattern list. It remains when the song's offset is 0,
        // which must not turn into the address of the song itself, and when the table entry lies
        // outside RAM.
        std::uint32_t list = 0;
        if (sound_ram_holds(slot_table + 4u * s, 4)) {
            const std::uint32_t offset = mem_u32(rdram, slot_table + 4u * s);
            if (offset != 0) list = song + offset;
        } else if (!reported) {
            reported = true;
            record_sound_data_fault("song slot table outside RAM", slot_table);
        }
        // The first and the current list position start out equal.
        write_u32(rdram, slot + SoundSlotState::kFirst, list);
        write_u32(rdram, slot + SoundSlotState::kCurrent, list);
    }
}

// Gives channels their starting sound references from the records that name them. It goes through
// the map rather than the table, so a record replaced by a later one for the same program has no
// effect. If several mapped records name one channel, the highest program number wins, because the
// programs are visited in ascending order.
void take_channel_references(std::uint8_t* rdram, std::uint32_t player, std::uint32_t table, std::uint32_t map) {
    for (std::uint32_t p = 0; p < kPrograms; ++p) {
        const std::uint8_t m = mem_u8(rdram, player + map + p);
        if (m == kNoProgram) continue;
        const std::uint32_t record = table + SoundProgramRecord::kSize * m;
        const std::uint8_t channel = mem_u8(rdram, record + SoundProgramRecord::kChannel);
        // A record may name no channel at all; it can then still be chosen through change_program.
        if (channel >= P::kChannels) continue;
        write_u32(rdram, player + P::kReferences + 4u * channel,
                  mem_u32(rdram, record + SoundProgramRecord::kReference));
    }
}

// Each channel's setup is a program byte followed by four controller values. A program that is 128
// or more, or has no record, leaves the reference from the tables as it was, while the controllers
// are written in either case.
void apply_song_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t index,
                      std::uint32_t entry) {
    for (std::uint32_t c = 0; c < P::kChannels; ++c) {
        const std::uint32_t setup = entry + SoundSongEntry::kChannels + SoundSongEntry::kChannelSize * c;
        change_program(rdram, player, mem_u8(rdram, setup), c);
        for (std::uint32_t i = 0; i < 4; ++i) {
            write_controller(rdram, ctx, kSongEntryChannelsWritten[i], c, index, mem_u8(rdram, setup + 1 + i));
        }
    }
}

// Fills in a player that the caller has found free. The player stays marked free throughout;
// start_player marks it taken once it also has a handle. Much of the order matters: maps before
// programs, fader codes before options, channel resets before the song entry's controller values.
void start_on_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index, std::uint32_t instruments,
                     std::uint32_t drums, std::uint32_t entry, std::uint32_t song, std::uint32_t options) {
    const std::uint32_t player = player_address(index);
    // A transition left from the player's previous song must not act on the new one.
    write_u8(rdram, player + P::kTransition + SoundPlayerTransition::kArmed, 0);
    write_u32(rdram, player + P::kInstruments, instruments);
    write_u32(rdram, player + P::kDrums, drums);
    write_u32(rdram, player + P::kSong, song);
    build_program_map(rdram, player + P::kInstrumentMap, instruments);
    build_program_map(rdram, player + P::kDrumMap, drums);
    // Each player has a fader code of its own, and all its slots use it unless the options give a
    // slot another.
    const auto code = static_cast<std::uint8_t>(P::kFirstFaderCode + index);
    write_u8(rdram, player + P::kFaderCode, code);
    for (std::uint32_t s = 0; s < P::kSlotCount; ++s) write_u8(rdram, player + P::kSlotFaders + s, code);
    apply_options(rdram, ctx, player, options);
    const std::uint32_t tempo = mem_u32(rdram, song + SoundSongData::kTempo);
    write_u32(rdram, player + P::kTempo, tempo);
    set_tempo_slot(rdram, tempo, index);
    const std::uint32_t tempo_map = mem_u32(rdram, song + SoundSongData::kTempoMap);
    // A song without a tempo map clears only the map address. The other three fields keep their
    // old contents, so they have meaning only while kTempoMap is nonzero.
    if (tempo_map != 0) {
        write_u32(rdram, player + P::kTempoMap, song + tempo_map);
        write_u32(rdram, player + P::kTempoNext, song + tempo_map);
        write_u32(rdram, player + P::kTempoFraction, 0);
        write_u32(rdram, player + P::kTempoClock, 0);
    } else {
        write_u32(rdram, player + P::kTempoMap, 0);
    }
    write_u8(rdram, player + P::kNoLoop, 0);
    reset_slots(rdram, player, song);
    // Only the heads are cleared; no node goes back to the pool here. The lists must already be
    // empty, as stop_player_locked and pause_player_locked leave them, or their nodes would be
    // lost to the pool.
    write_u32(rdram, player + P::kSounding, 0);
    write_u32(rdram, player + P::kReleased, 0);
    // Comes before the song entry is applied, since a later reset could undo the controller values
    // it writes.
    for (std::uint32_t c = 0; c < P::kChannels; ++c)
        GuestCall(rdram, ctx).u32(c).u32(index).call(routine::sound_channel_reset);
    // Channels that neither table names keep this value unless the song entry picks a program for
    // them.
    for (std::uint32_t c = 0; c < P::kChannels; ++c) write_u32(rdram, player + P::kReferences + 4u * c, kNoReference);
    // Instruments first, then drums: where both tables name a channel, the drum reference replaces
    // the instrument one. Both calls must follow the clearing above.
    take_channel_references(rdram, player, instruments, P::kInstrumentMap);
    take_channel_references(rdram, player, drums, P::kDrumMap);
    if (entry != 0) apply_song_entry(rdram, ctx, player, index, entry);
    write_u16(rdram, player + P::kLoopCount, 0);
    // Such a player gets a handle and counts as in use, but is not active.
    const bool still = options != 0 && (mem_u32(rdram, options + O::kFlags) & O::kStartStill) != 0;
    write_u8(rdram, player + P::kActive, still ? 0 : 1);
}

// --- Note node lists ---

std::uint32_t list_head_address(std::uint32_t player, bool released) {
    return player + (released ? P::kReleased : P::kSounding);
}

// Takes a node out of the list that starts at `head`. A node without a previous one is taken to be
// the first, and the head is then rewritten, so `head` must be the list the node is really on. The
// node's own links are left stale for push_front to overwrite.
void unlink_node(std::uint8_t* rdram, std::uint32_t head, std::uint32_t node) {
    const std::uint32_t next = mem_u32(rdram, node + N::kNext);
    const std::uint32_t previous = mem_u32(rdram, node + N::kPrevious);
    if (previous != 0) {
        write_u32(rdram, previous + N::kNext, next);
    } else {
        write_u32(rdram, head, next);
    }
    if (next != 0) write_u32(rdram, next + N::kPrevious, previous);
}

// Sets both links of the node, so it may arrive with stale ones, but it must no longer be on a
// list. The first node of a list has 0 as its previous link, which unlink_node relies on.
void push_front(std::uint8_t* rdram, std::uint32_t head, std::uint32_t node) {
    const std::uint32_t first = mem_u32(rdram, head);
    write_u32(rdram, node + N::kNext, first);
    write_u32(rdram, node + N::kPrevious, 0);
    if (first != 0) write_u32(rdram, first + N::kPrevious, node);
    write_u32(rdram, head, node);
}

// The note node functions take no player argument and work on this one, so it must point to the
// player that owns the node before they are called.
std::uint32_t current_player(const std::uint8_t* rdram) { return mem_u32(rdram, g_sound_player_current.address); }

// `released` has to match the list the node is on: if the node is first there, that list's head is
// the one to be rewritten.
void free_from(std::uint8_t* rdram, std::uint32_t node, bool released) {
    unlink_node(rdram, list_head_address(current_player(rdram), released), node);
    push_front(rdram, g_sound_note_free.address, node);
}

// Calls `visit` with each node of a list; the next node is read first. The walk stops after
// the pool's node count.
template <typename Visit>
void for_each_node(const std::uint8_t* rdram, std::uint32_t first, Visit visit) {
    std::uint32_t node = first;
    // A sound list holds a node at most once, so the step limit cuts nothing off; it ends the walk
    // if the links form a ring.
    for (std::uint32_t steps = 0; node != 0 && steps < kSoundNoteNodes; ++steps) {
        // `visit` may free the node, which points its next link into the free list. Read
        // afterwards, it would lead the walk out of the player's notes and into free nodes.
        const std::uint32_t next = mem_u32(rdram, node + N::kNext);
        visit(node);
        node = next;
    }
}

// Covers released notes too, since they can still be sounding. The nodes stay linked, so
// free_nodes has to come after this call: once the lists are emptied, the handles can no longer be
// reached from the player.
void stop_notes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    for (bool released : {false, true}) {
        for_each_node(rdram, mem_u32(rdram, list_head_address(player, released)), [&](std::uint32_t node) {
            GuestCall(rdram, ctx).u32(mem_u32(rdram, node + N::kHandle)).call(routine::sound_handle_stop_instances);
        });
    }
}

// Moves each list to the pool in one piece instead of node by node. With notes A, B and free nodes
// C, D, the free list becomes A, B, C, D: B is linked to C, and A becomes the head.
void free_nodes(std::uint8_t* rdram, std::uint32_t player) {
    for (bool released : {false, true}) {
        const std::uint32_t head = list_head_address(player, released);
        const std::uint32_t first = mem_u32(rdram, head);
        // An empty list has no last node, and the writes below would go through address 0.
        if (first == 0) continue;
        std::uint32_t last = first;
        // The walk is only for finding the tail; the links between the nodes are kept as they are.
        for_each_node(rdram, first, [&](std::uint32_t node) { last = node; });
        const std::uint32_t free_first = mem_u32(rdram, g_sound_note_free.address);
        write_u32(rdram, last + N::kNext, free_first);
        if (free_first != 0) write_u32(rdram, free_first + N::kPrevious, last);
        write_u32(rdram, g_sound_note_free.address, first);
        // Without this the player and the pool would share the same nodes.
        write_u32(rdram, head, 0);
    }
}

std::uint32_t handle_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) { return arg_u32(rdram, ctx, 0); }

}  // namespace

std::uint32_t player_address(std::uint32_t index) { return g_sound_engine_players.address + P::kSize * index; }

std::uint32_t current_player_code(const std::uint8_t* rdram) {
    // Takes the last byte of the index word, which is the low one in the guest's big-endian order.
    return mem_u8(rdram, g_sound_player_current_index.address + 3);
}

// Finds a player by the low 31 bits of the handle and carries bit 31 over into the result. If
// player 2 holds handle 5, then 5 gives 2 and 0x80000005 gives 0x80000002. Callers compare with
// kNoPlayer first, then test bit 31, and mask it off before using the index.
std::int32_t lookup_player(const std::uint8_t* rdram, std::uint32_t handle) {
    for (std::uint32_t k = 0; k < kSoundPlayers; ++k) {
        const std::uint32_t player = player_address(k);
        // A stopped player keeps its old handle in memory, so the in-use test is what makes that
        // handle invalid.
        if (in_use(rdram, player) && mem_u32(rdram, player + P::kHandle) == (handle & kHandleMask)) {
            return static_cast<std::int32_t>(k | (handle & kSoundQueuedHandle));
        }
    }
    return kNoPlayer;
}

std::int32_t start_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instruments, std::uint32_t drums,
                          std::uint32_t entry, std::uint32_t song, std::uint32_t options) {
    std::uint32_t index = 0;
    while (index < kSoundPlayers && mem_u8(rdram, player_address(index) + P::kFree) == 0) ++index;
    // With all players taken the start fails and nothing has been changed.
    if (index == kSoundPlayers) return kNoPlayer;
    // There is no playing without the song data, so this ends the start. A bad entry or bad
    // options below are only dropped, and the song starts with the defaults.
    if (!sound_ram_holds(song, kSongHeaderBytes)) {
        record_sound_data_fault("song data outside RAM", song);
        return kNoPlayer;
    }
    if (entry != 0 && !sound_ram_holds(entry, SoundSongEntry::kSize)) {
        record_sound_data_fault("song entry outside RAM", entry);
        entry = 0;
    }
    if (options != 0 && !sound_ram_holds(options, O::kSize)) {
        record_sound_data_fault("start options outside RAM", options);
        options = 0;
    }
    start_on_player(rdram, ctx, index, instruments, drums, entry, song, options);
    // Assigned while the player is still marked free, so the handle left from its last song does
    // not block a number.
    const std::uint32_t handle = assign_handle(rdram, index);
    // Comes after the handle is stored; the other way round, the player would for a moment be in
    // use under its previous song's handle.
    write_u8(rdram, player_address(index) + P::kFree, 0);
    return static_cast<std::int32_t>(handle);
}

// Expects the sound lock to be held, as sound_engine_player_stop does. An unknown handle, such as
// that of a song already stopped, does nothing.
void stop_player_locked(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    const std::int32_t found = lookup_player(rdram, handle);
    if (found == kNoPlayer) return;
    const std::uint32_t player = player_address(static_cast<std::uint32_t>(found) & kHandleMask);
    const bool playing = active(rdram, player) && in_use(rdram, player);
    // A queued handle only clears the destination of the pending transition. The song now on the
    // player goes on, and the player stays in use.
    if ((static_cast<std::uint32_t>(found) & kSoundQueuedHandle) != 0) {
        if (playing) write_u32(rdram, player + P::kTransition + SoundPlayerTransition::kDestination, 0);
        return;
    }
    // A paused player has already stopped its notes and given back its nodes, so it goes straight
    // to being marked free.
    if (playing) {
        write_u8(rdram, player + P::kActive, 0);
        stop_notes(rdram, ctx, player);
        free_nodes(rdram, player);
    }
    // Also reached for a paused player or one started still; from here on its handle is no longer
    // found.
    write_u8(rdram, player + P::kFree, 1);
}

// Silences the player but leaves it in use, so its handle stays valid and no new song can take the
// player. Pausing a player that is not active changes nothing. The sound lock must be held.
void pause_player_locked(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle) {
    const std::int32_t found = lookup_player(rdram, handle);
    if (found == kNoPlayer) return;
    const std::uint32_t player = player_address(static_cast<std::uint32_t>(found) & kHandleMask);
    if (!active(rdram, player) || !in_use(rdram, player)) return;
    if ((static_cast<std::uint32_t>(found) & kSoundQueuedHandle) != 0) {
        const std::uint32_t flags = player + P::kTransition + SoundPlayerTransition::kFlags;
        // The song now playing is not touched; only the start of the queued one is marked. The
        // other flag bits are kept.
        write_u8(rdram, flags, mem_u8(rdram, flags) | SoundPlayerTransition::kStartPaused);
        return;
    }
    write_u8(rdram, player + P::kActive, 0);
    // Notes are stopped for good, not held, and their nodes become available to other players.
    stop_notes(rdram, ctx, player);
    free_nodes(rdram, player);
}

// Points a channel at the sound reference of a program. For channel 3 and program 40, with 2 in
// the instrument map, record 2 of the instrument table supplies the reference, stored 12 bytes
// into the channel references.
void change_program(std::uint8_t* rdram, std::uint32_t player, std::uint32_t program, std::uint32_t channel) {
    if (program >= kPrograms || channel >= P::kChannels) return;
    const bool drums = channel == kDrumChannel;
    const std::uint8_t m = mem_u8(rdram, player + (drums ? P::kDrumMap : P::kInstrumentMap) + program);
    // A program the group does not have leaves the channel's current sound in place.
    if (m == kNoProgram) return;
    const std::uint32_t table = mem_u32(rdram, player + (drums ? P::kDrums : P::kInstruments));
    write_u32(rdram, player + P::kReferences + 4u * channel,
              mem_u32(rdram, table + SoundProgramRecord::kSize * m + SoundProgramRecord::kReference));
}

void write_controller(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t controller, std::uint32_t channel,
                      std::uint32_t player_code, std::uint32_t value) {
    // Checked here so that the routines passing on a channel byte from the guest need no test of
    // their own.
    if (channel >= P::kChannels) return;
    GuestCall(rdram, ctx)
        .u32(controller)
        .u32(channel)
        .u32(player_code)
        .u32(value)
        .call(routine::sound_controller_write);
}

// Chains all nodes in address order into the free list. The players' lists are not touched, so no
// player may hold nodes at this point, or a node would be on two lists.
void init_note_pool(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < kSoundNoteNodes; ++i) {
        const std::uint32_t node = g_sound_note_nodes.address + N::kSize * i;
        write_u32(rdram, node + N::kNext, i + 1 < kSoundNoteNodes ? node + N::kSize : 0);
        write_u32(rdram, node + N::kPrevious, i > 0 ? node - N::kSize : 0);
    }
    write_u32(rdram, g_sound_note_free.address, g_sound_note_nodes.address);
}

// Numbering starts again at 0. Handles in use are still skipped by assign_handle, but a handle the
// game kept from a stopped song may later name a new one.
void reset_handle_serial(std::uint8_t* rdram) { write_u32(rdram, g_sound_player_handle_serial.address, 0); }

// Moves the first free node to the current player's sounding list. The result is 0 when the pool
// is used up. The node's handle field still has its old contents, so the caller must fill it in
// before stop_notes or a prune reads it.
std::uint32_t take_note_node(std::uint8_t* rdram) {
    const std::uint32_t node = mem_u32(rdram, g_sound_note_free.address);
    if (node == 0) return 0;
    const std::uint32_t next_free = mem_u32(rdram, node + N::kNext);
    write_u32(rdram, g_sound_note_free.address, next_free);
    // The new first free node must have no previous one, as in the other lists.
    if (next_free != 0) write_u32(rdram, next_free + N::kPrevious, 0);
    push_front(rdram, list_head_address(current_player(rdram), false), node);
    return node;
}

// For nodes on the current player's sounding list only; a released node needs the call with
// `released` set.
void free_note_node(std::uint8_t* rdram, std::uint32_t node) { free_from(rdram, node, false); }

// Unlinking must come first, because push_front overwrites the links that unlink_node needs.
void release_note_node(std::uint8_t* rdram, std::uint32_t node) {
    const std::uint32_t player = current_player(rdram);
    unlink_node(rdram, list_head_address(player, false), node);
    push_front(rdram, list_head_address(player, true), node);
}

// Gives back the released notes of the current player whose sound has ended, which the alive query
// reports as -1. Sounding notes are not looked at.
void prune_note_nodes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for_each_node(rdram, mem_u32(rdram, list_head_address(current_player(rdram), true)), [&](std::uint32_t node) {
        const auto alive = static_cast<std::int32_t>(
            GuestCall(rdram, ctx).u32(mem_u32(rdram, node + N::kHandle)).call(routine::sound_engine_handle_alive));
        if (alive == -1) free_from(rdram, node, true);
    });
}

void sound_engine_player_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Read before the lock is taken, because that call is given the same context the argument
    // comes from.
    const std::uint32_t handle = handle_arg(rdram, ctx);
    // Returns before touching the lock when the engine is not started.
    if (!sound_engine_started(rdram)) return;
    take_sound_lock(rdram, ctx);
    stop_player_locked(rdram, ctx, handle);
    give_sound_lock(rdram, ctx);
}

void sound_engine_player_pause(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = handle_arg(rdram, ctx);
    if (!sound_engine_started(rdram)) return;
    take_sound_lock(rdram, ctx);
    pause_player_locked(rdram, ctx, handle);
    give_sound_lock(rdram, ctx);
}

// A paused song counts as alive, since the lookup asks only whether the player is in use. Before
// the engine has started the answer is 0.
void sound_engine_player_alive(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool alive = sound_engine_started(rdram) && lookup_player(rdram, handle_arg(rdram, ctx)) != kNoPlayer;
    runtime::return_u32(ctx, alive ? 1 : 0);
}

void sound_engine_player_loop_count(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t found = sound_engine_started(rdram) ? lookup_player(rdram, handle_arg(rdram, ctx)) : kNoPlayer;
    // A queued song has not looped yet, so it gives 0, the same answer as for an unknown handle.
    if (found == kNoPlayer || (static_cast<std::uint32_t>(found) & kSoundQueuedHandle) != 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // Bit 31 is known to be clear here, so the result can be used as an index unmasked.
    runtime::return_u32(ctx, mem_u16(rdram, player_address(static_cast<std::uint32_t>(found)) + P::kLoopCount));
}

// Returns the raw result of the lookup, with bit 31 still set for a queued handle.
void sound_engine_player_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, lookup_player(rdram, handle_arg(rdram, ctx)));
}

// Takes the instrument table, drum table, song entry, song and options in that order. It takes no
// lock itself.
void sound_player_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, start_player(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                          arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4)));
}

void sound_player_handle_assign(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The remainder keeps the handle write inside the array of players, whatever index the guest
    // passes.
    runtime::return_u32(ctx, assign_handle(rdram, arg_u32(rdram, ctx, 0) % kSoundPlayers));
}

void sound_player_handle_reset(std::uint8_t* rdram, GuestCpuContext*) { reset_handle_serial(rdram); }

// For callers that already hold the sound lock; sound_engine_player_stop is the one that takes it.
void sound_player_stop_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_player_locked(rdram, ctx, handle_arg(rdram, ctx));
}

void sound_player_pause_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    pause_player_locked(rdram, ctx, handle_arg(rdram, ctx));
}

void sound_program_map_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_program_map(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void sound_player_program_change(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Program and channel are byte arguments, so higher bits in the registers are dropped before
    // the range checks see them.
    change_program(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFu, arg_u32(rdram, ctx, 2) & 0xFFu);
}

// The guest passes the value first and the channel second; the player is the current one, not an
// argument.
void sound_player_controller130_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_controller(rdram, ctx, 130, arg_u32(rdram, ctx, 1) & 0xFFu, current_player_code(rdram),
                     arg_u32(rdram, ctx, 0) & 0xFFu);
}

void sound_player_volume_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_controller(rdram, ctx, 7, arg_u32(rdram, ctx, 1) & 0xFFu, current_player_code(rdram),
                     arg_u32(rdram, ctx, 0) & 0xFFu);
}

void sound_note_pool_init(std::uint8_t* rdram, GuestCpuContext*) { init_note_pool(rdram); }
void sound_note_node_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_note_node(rdram));
}
// For a node still on the sounding list of the current player. A node already released must go
// through sound_note_node_free_released.
void sound_note_node_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    free_from(rdram, arg_u32(rdram, ctx, 0), false);
}
void sound_note_node_free_released(std::uint8_t* rdram, GuestCpuContext* ctx) {
    free_from(rdram, arg_u32(rdram, ctx, 0), true);
}
void sound_note_node_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_note_node(rdram, arg_u32(rdram, ctx, 0));
}
void sound_note_nodes_prune(std::uint8_t* rdram, GuestCpuContext* ctx) { prune_note_nodes(rdram, ctx); }
// Stops the sounds only; the nodes remain on the player's lists until sound_player_nodes_free is
// called.
void sound_player_notes_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_notes(rdram, ctx, arg_u32(rdram, ctx, 0));
}
void sound_player_nodes_free(std::uint8_t* rdram, GuestCpuContext* ctx) { free_nodes(rdram, arg_u32(rdram, ctx, 0)); }

namespace {

// Pairs each guest routine with the function here that carries it out. A function's arguments must
// keep the order its guest callers use.
constexpr runtime::GuestFunctionRow kSequencePlayerRows[] = {
    {routine::sound_note_pool_init, sound_note_pool_init, 0},
    {routine::sound_player_nodes_free, sound_player_nodes_free, 0},
    {routine::sound_player_notes_stop, sound_player_notes_stop, 0},
    {routine::sound_note_node_take, sound_note_node_take, 0},
    {routine::sound_note_node_free, sound_note_node_free, 0},
    {routine::sound_note_node_free_released, sound_note_node_free_released, 0},
    {routine::sound_note_node_release, sound_note_node_release, 0},
    {routine::sound_note_nodes_prune, sound_note_nodes_prune, 0},
    {routine::sound_player_handle_reset, sound_player_handle_reset, 0},
    {routine::sound_player_handle_assign, sound_player_handle_assign, 0},
    {routine::sound_engine_player_lookup, sound_engine_player_lookup, 0},
    {routine::sound_player_program_change, sound_player_program_change, 0},
    {routine::sound_player_controller130_set, sound_player_controller130_set, 0},
    {routine::sound_player_volume_set, sound_player_volume_set, 0},
    {routine::sound_program_map_build, sound_program_map_build, 0},
    {routine::sound_player_start, sound_player_start, 0},
    {routine::sound_engine_player_loop_count, sound_engine_player_loop_count, 0},
    {routine::sound_engine_player_alive, sound_engine_player_alive, 0},
    {routine::sound_player_pause_locked, sound_player_pause_locked, 0},
    {routine::sound_engine_player_pause, sound_engine_player_pause, 0},
    {routine::sound_player_stop_locked, sound_player_stop_locked, 0},
    {routine::sound_engine_player_stop, sound_engine_player_stop, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid for as long as the program runs.
runtime::GuestFunctionRows sequence_player_rows() { return kSequencePlayerRows; }

}  // namespace game
