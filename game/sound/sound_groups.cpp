// Sound data groups. A group is one record of a chain inside a group image: it names, by id
// lists, the items it needs from the sound data directory (scripts and three further kinds
// of items) and from the sample table, and a kind-0 group carries the tables that start songs.
// Pushing a group registers every named item with the registries; popping it releases them.
//
// Group images come from the game's banks and are followed by offset. A chain that reaches a
// zero distance, or any chain, list or table that leads outside the console's RAM, ends there
// as at its end marker, with one record.
#include "game/sound/sound_groups.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_registries.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using G = SoundGroupRecord;

// Covers the distance to the next record and the record's id. Section offsets are counted from the
// end of this header, not from the start of the record.
constexpr std::uint32_t kChainRecordHeader = 8;
// Four 32-bit offsets, one for each directory table k from 0 to 3.
constexpr std::uint32_t kDirectoryBytes = 16;
// Items of tables 0 to 2 have their data directly after the chain header. Items of table 3 carry a
// halfword parameter at offset 10, and their data begins at 12.
constexpr std::uint32_t kItemData = 8;
constexpr std::uint32_t kKeymapParameter = 10;
constexpr std::uint32_t kKeymapData = 12;
// Every record is at least 4 bytes long, so no valid chain in RAM has more records than this.
constexpr std::uint32_t kChainStepLimit = runtime::kGuestRamSize / 4;

std::int16_t group_count(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_sound_group_count.address); }

// With an offset of 0x20, a record at 0x1000 has its section at 0x1028. The address is not checked
// here; the id list walk, the song entry search and the record table check test it before they
// read.
std::uint32_t section(const std::uint8_t* rdram, std::uint32_t record, std::uint32_t field) {
    return record + kChainRecordHeader + mem_u32(rdram, record + field);
}

// The item record of directory table k that carries `id`, or 0.
std::uint32_t find_in_directory(const std::uint8_t* rdram, std::uint16_t id, std::uint32_t directory, std::uint32_t k) {
    // The whole directory is checked once, which covers the offset word read below for k from 0 to
    // 3.
    if (!sound_ram_holds(directory, kDirectoryBytes)) {
        record_sound_data_fault("sound data directory outside RAM", directory);
        return 0;
    }
    // The table's offset counts from the start of the directory itself, unlike the group sections,
    // which count from behind a header.
    return find_in_chain(rdram, id, directory + mem_u32(rdram, directory + 4u * k));
}

// Calls `visit` with each id of the list before its 0xFFFF; the end of RAM ends the list.
template <typename Visit>
void for_each_id(const std::uint8_t* rdram, std::uint32_t list, Visit visit) {
    // The address is tested before each halfword is read. A list that runs out of RAM has already
    // had its earlier ids visited, and those visits stand. A list that begins with 0xFFFF visits
    // nothing.
    for (std::uint32_t at = list;; at += 2) {
        if (!sound_ram_holds(at, 2)) {
            record_sound_data_fault("id list without end", list);
            return;
        }
        const std::uint16_t id = mem_u16(rdram, at);
        if (id == kSoundIdListEnd) return;
        visit(id);
    }
}

void register_ids(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t k, std::uint32_t list,
                  std::uint32_t directory) {
    for_each_id(rdram, list, [&](std::uint16_t id) {
        const std::uint32_t item = find_in_directory(rdram, id, directory, k);
        // An id the directory does not know is skipped, and the rest of the list is still
        // registered.
        if (item == 0) return;
        if (k < 3) {
            // The registry receives the address of the item's data, not of its record: an item at
            // 0x1000 is registered as 0x1008 here, but as 0x100C for table 3.
            registry_add(rdram, ctx, static_cast<int>(k), id, item + kItemData);
            return;
        }
        // The chain search vouched only for the 8-byte header, so the longer header of a table 3
        // item needs its own check before the parameter is read.
        if (!sound_ram_holds(item, kKeymapData)) {
            record_sound_data_fault("keymap item outside RAM", item);
            return;
        }
        registry_add(rdram, ctx, 3, id, item + kKeymapData, mem_u16(rdram, item + kKeymapParameter));
    });
}

// Works from the ids alone, without the directory. An id that register_ids skipped is therefore
// passed to registry_remove as well.
void release_ids(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t k, std::uint32_t list) {
    for_each_id(rdram, list, [&](std::uint16_t id) { registry_remove(rdram, ctx, static_cast<int>(k), id); });
}

void register_samples(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list, std::uint32_t data,
                      std::uint32_t table) {
    const std::uint32_t base = resolve_sound_address(rdram, ctx, data);
    // The bank has to be added before its samples can be used; when that fails, no sample of the
    // list is taken into use.
    if (!add_sample_bank(rdram, ctx, table, base)) return;
    for_each_id(rdram, list, [&](std::uint16_t id) { use_sample(rdram, ctx, id, table); });
}

// Released from the list's last id back to its first.
void release_samples(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list) {
    std::uint32_t count = 0;
    for_each_id(rdram, list, [&](std::uint16_t) { ++count; });
    // The list has only an end marker, so it is counted first and then read by index. Three ids
    // are read at offsets 4, 2 and 0. An empty list gives a count of 0 and the loop does not run.
    for (std::uint32_t i = count; i > 0; --i) release_sample(rdram, ctx, mem_u16(rdram, list + 2u * (i - 1)));
}

// The table begins with a halfword count and its records start at offset 4. Only those first 4
// bytes are checked here.
void register_record_table(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t group, std::uint32_t table) {
    if (!sound_ram_holds(table, 4)) {
        record_sound_data_fault("sound record table outside RAM", table);
        return;
    }
    add_record_table(rdram, ctx, group, table + 4, mem_u16(rdram, table));
}

// Returns false, with nothing registered, when the engine is not started, the stack is full, the
// id is not in the chain or the record does not fit in RAM. After those tests it returns true,
// even if single items were skipped.
bool push_group(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t chain, std::uint16_t id, std::uint32_t data,
                std::uint32_t table, std::uint32_t directory) {
    const std::int16_t count = group_count(rdram);
    if (!sound_engine_started(rdram) || count >= kSoundGroupsMax) return false;
    const std::uint32_t record = find_in_chain(rdram, id, chain);
    if (record == 0) return false;
    // find_in_chain guarantees only the 8-byte header, while the section offsets lie further on,
    // so the full record size is checked here.
    if (!sound_ram_holds(record, G::kSize)) {
        record_sound_data_fault("group record past the end of RAM", record);
        return false;
    }
    // Only the record's address is kept. The group image must stay in place and unchanged until
    // the pop, which reads the id lists from it again.
    write_u32(rdram, g_sound_group_stack.address + 4u * static_cast<std::uint32_t>(count), record);
    register_ids(rdram, ctx, 0, section(rdram, record, G::kScripts), directory);
    register_samples(rdram, ctx, section(rdram, record, G::kSamples), data, table);
    register_ids(rdram, ctx, 1, section(rdram, record, G::kTable1), directory);
    register_ids(rdram, ctx, 2, section(rdram, record, G::kTable2), directory);
    register_ids(rdram, ctx, 3, section(rdram, record, G::kTable3), directory);
    // The same field has two uses: in a kind 1 group it leads to a table of sound records, and in
    // a kind 0 group start_group_entry reads it as the instruments.
    if (mem_u16(rdram, record + G::kKind) == 1) {
        register_record_table(rdram, ctx, id, section(rdram, record, G::kInstruments));
    }
    // The count rises last, so start_group_entry cannot find the group before its items are
    // registered.
    write_u16(rdram, g_sound_group_count.address, static_cast<std::uint16_t>(count + 1));
    return true;
}

// Undoes the latest push, using the record address saved on the stack. The sections are released
// in the order they were registered; only the samples within their list go backwards.
bool pop_group(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int16_t count = group_count(rdram);
    if (!sound_engine_started(rdram) || count <= 0) return false;
    const auto top = static_cast<std::uint32_t>(count - 1);
    // The count is lowered before anything is released, so a group being taken apart can no longer
    // be found. With three groups pushed, top is 2, which is both the new count and the slot to
    // release.
    write_u16(rdram, g_sound_group_count.address, static_cast<std::uint16_t>(top));
    const std::uint32_t record = mem_u32(rdram, g_sound_group_stack.address + 4u * top);
    release_ids(rdram, ctx, 0, section(rdram, record, G::kScripts));
    release_samples(rdram, ctx, section(rdram, record, G::kSamples));
    release_ids(rdram, ctx, 1, section(rdram, record, G::kTable1));
    release_ids(rdram, ctx, 2, section(rdram, record, G::kTable2));
    release_ids(rdram, ctx, 3, section(rdram, record, G::kTable3));
    // The id is read from the record; it equals the id given at the push, because the chain search
    // matched on it.
    if (mem_u16(rdram, record + G::kKind) == 1) remove_record_table(rdram, ctx, mem_u16(rdram, record + G::kId));
    return true;
}

// The song entry `entry` of a kind-0 group; 0 when the table ends first.
std::uint32_t find_song_entry(const std::uint8_t* rdram, std::uint32_t entries, std::uint16_t entry) {
    // The whole entry is checked before its id is read, so a returned address has a complete entry
    // behind it in RAM. The end marker is tested before the comparison, which means an entry id of
    // 0xFFFF is never found.
    for (std::uint32_t at = entries;; at += SoundSongEntry::kSize) {
        if (!sound_ram_holds(at, SoundSongEntry::kSize)) {
            record_sound_data_fault("song entry table without end", entries);
            return 0;
        }
        const std::uint16_t id = mem_u16(rdram, at + SoundSongEntry::kId);
        if (id == kSoundIdListEnd) return 0;
        if (id == entry) return at;
    }
}

// The table number is a template argument because the guest has a separate routine for each table,
// with no register that carries the number.
template <std::uint32_t K>
void directory_find_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, find_in_directory(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1), K));
}

template <std::uint32_t K>
void register_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    register_ids(rdram, ctx, K, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

template <std::uint32_t K>
void release_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_ids(rdram, ctx, K, arg_u32(rdram, ctx, 0));
}

}  // namespace

// Only the count is reset. The old addresses stay in the stack slots, but the group code reads
// only slots below the count.
void reset_group_count(std::uint8_t* rdram) { write_u16(rdram, g_sound_group_count.address, 0); }

// Returns the first record with the id, or 0. With duplicates, the later records are never
// reached.
std::uint32_t find_in_chain(const std::uint8_t* rdram, std::uint16_t id, std::uint32_t first) {
    std::uint32_t record = first;
    // Distances are signed, so damaged data could lead back to an earlier record and circle. The
    // step limit ends such a walk.
    for (std::uint32_t steps = 0; steps < kChainStepLimit; ++steps) {
        if (!sound_ram_holds(record, kChainRecordHeader)) {
            // An end marker is only 4 bytes long and may occupy the last word of RAM, where a full
            // header does not fit. That is a normal end and records no fault; anything else that
            // fails the header check does.
            if (!sound_ram_holds(record, 4) || mem_s32(rdram, record) != kSoundChainEnd) {
                record_sound_data_fault("sound data chain leaves RAM", record);
            }
            return 0;
        }
        const std::int32_t distance = mem_s32(rdram, record + G::kDistance);
        // The marker is tested before the id, because the bytes behind an end marker are not part
        // of a record.
        if (distance == kSoundChainEnd) return 0;
        // The id is compared before the zero distance is rejected, so a record that does not lead
        // on can still be found itself.
        if (mem_u16(rdram, record + G::kId) == id) return record;
        if (distance == 0) {
            record_sound_data_fault("sound data chain does not move on", record);
            return 0;
        }
        // The conversion keeps backward steps working through unsigned wraparound: 0x2000 with a
        // distance of -16 becomes 0x1FF0.
        record += static_cast<std::uint32_t>(distance);
    }
    record_sound_data_fault("sound data chain without end", first);
    return 0;
}

// Returns the handle from start_player, or -1 when the engine is not started, no group is pushed,
// the group is not on the stack or not of kind 0, or the song entry does not exist.
std::int32_t start_group_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t group, std::uint16_t entry,
                               std::uint32_t song, std::uint32_t options, bool lock_held) {
    const std::int16_t count = group_count(rdram);
    if (!sound_engine_started(rdram) || count <= 0) return -1;
    std::uint32_t record = 0;
    // The search runs from the oldest push upward and stops at the first match. If two pushed
    // groups share an id, the older one is used, and its kind alone decides whether the start goes
    // on.
    for (std::int16_t i = 0; i < count && i < kSoundGroupsMax && record == 0; ++i) {
        const std::uint32_t candidate =
            mem_u32(rdram, g_sound_group_stack.address + 4u * static_cast<std::uint32_t>(i));
        if (mem_u16(rdram, candidate + G::kId) == group) record = candidate;
    }
    if (record == 0 || mem_u16(rdram, record + G::kKind) != 0) return -1;
    const std::uint32_t instruments = section(rdram, record, G::kInstruments);
    const std::uint32_t drums = section(rdram, record, G::kDrums);
    const std::uint32_t song_entry = find_song_entry(rdram, section(rdram, record, G::kSongEntries), entry);
    if (song_entry == 0) return -1;
    // A caller that already holds the sound lock says so with lock_held, and the lock is then
    // neither taken nor given back here. The -1 returns above all come before this point, so none
    // of them leaves the lock taken.
    if (!lock_held) take_sound_lock(rdram, ctx);
    const std::int32_t handle = start_player(rdram, ctx, instruments, drums, song_entry, song, options);
    if (!lock_held) give_sound_lock(rdram, ctx);
    return handle;
}

// The fifth argument, the directory, comes from the guest stack. The group id is cut to its low 16
// bits before the search.
void sound_engine_group_push(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, push_group(rdram, ctx, arg_u32(rdram, ctx, 0), static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)),
                        arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4))
                 ? 1
                 : 0);
}

void sound_engine_group_pop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, pop_group(rdram, ctx) ? 1 : 0);
}

// Takes the sound lock itself, so it is not for callers that already hold it; they use the variant
// below with its fifth argument set.
void sound_engine_group_start_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, start_group_entry(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)),
                                               static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)),
                                               arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3), false));
}

// Only the low byte of the fifth argument counts: 1 means the lock is held, while 0x100 means it
// is not.
void sound_group_start_entry_ex(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx,
                        start_group_entry(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)),
                                          static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)), arg_u32(rdram, ctx, 2),
                                          arg_u32(rdram, ctx, 3), (arg_u32(rdram, ctx, 4) & 0xFFu) != 0));
}

// Forgets the pushed groups without releasing their items from the registries;
// sound_engine_group_pop is the way that releases them.
void sound_group_count_reset(std::uint8_t* rdram, GuestCpuContext*) { reset_group_count(rdram); }

// Here the id comes first and the chain second, the reverse of sound_engine_group_push.
void sound_chain_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, find_in_chain(rdram, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1)));
}

// The four directory searches take the id in a0 and the directory address in a1, and return the
// item record itself, not its data.
void sound_directory_find_0(std::uint8_t* rdram, GuestCpuContext* ctx) { directory_find_entry<0>(rdram, ctx); }
void sound_directory_find_1(std::uint8_t* rdram, GuestCpuContext* ctx) { directory_find_entry<1>(rdram, ctx); }
void sound_directory_find_2(std::uint8_t* rdram, GuestCpuContext* ctx) { directory_find_entry<2>(rdram, ctx); }
void sound_directory_find_3(std::uint8_t* rdram, GuestCpuContext* ctx) { directory_find_entry<3>(rdram, ctx); }
// The four register routines take the id list in a0 and the directory in a1, and set no return
// value.
void sound_id_list_register_0(std::uint8_t* rdram, GuestCpuContext* ctx) { register_entry<0>(rdram, ctx); }
void sound_id_list_register_1(std::uint8_t* rdram, GuestCpuContext* ctx) { register_entry<1>(rdram, ctx); }
void sound_id_list_register_2(std::uint8_t* rdram, GuestCpuContext* ctx) { register_entry<2>(rdram, ctx); }
void sound_id_list_register_3(std::uint8_t* rdram, GuestCpuContext* ctx) { register_entry<3>(rdram, ctx); }
// The release routines need only the id list, since registry entries are removed by id.
void sound_id_list_release_0(std::uint8_t* rdram, GuestCpuContext* ctx) { release_entry<0>(rdram, ctx); }
void sound_id_list_release_1(std::uint8_t* rdram, GuestCpuContext* ctx) { release_entry<1>(rdram, ctx); }
void sound_id_list_release_2(std::uint8_t* rdram, GuestCpuContext* ctx) { release_entry<2>(rdram, ctx); }
void sound_id_list_release_3(std::uint8_t* rdram, GuestCpuContext* ctx) { release_entry<3>(rdram, ctx); }

// Takes the id list, the sample data address and the sample table, in that order.
void sound_sample_list_register(std::uint8_t* rdram, GuestCpuContext* ctx) {
    register_samples(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_sample_list_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_samples(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// Takes the group id and the table address. The matching release below needs only the id.
void sound_record_table_register(std::uint8_t* rdram, GuestCpuContext* ctx) {
    register_record_table(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1));
}

void sound_record_table_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    remove_record_table(rdram, ctx, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0)));
}

namespace {

// Connects guest addresses with the host functions above. The per-table routines have a row each,
// because each is a separate guest address.
constexpr runtime::GuestFunctionRow kSoundGroupRows[] = {
    {routine::sound_group_count_reset, sound_group_count_reset, 0},
    {routine::sound_chain_find, sound_chain_find, 0},
    {routine::sound_directory_find_0, sound_directory_find_0, 0},
    {routine::sound_directory_find_1, sound_directory_find_1, 0},
    {routine::sound_directory_find_2, sound_directory_find_2, 0},
    {routine::sound_directory_find_3, sound_directory_find_3, 0},
    {routine::sound_id_list_register_0, sound_id_list_register_0, 0},
    {routine::sound_id_list_register_1, sound_id_list_register_1, 0},
    {routine::sound_id_list_register_2, sound_id_list_register_2, 0},
    {routine::sound_id_list_register_3, sound_id_list_register_3, 0},
    {routine::sound_id_list_release_0, sound_id_list_release_0, 0},
    {routine::sound_id_list_release_1, sound_id_list_release_1, 0},
    {routine::sound_id_list_release_2, sound_id_list_release_2, 0},
    {routine::sound_id_list_release_3, sound_id_list_release_3, 0},
    {routine::sound_sample_list_register, sound_sample_list_register, 0},
    {routine::sound_sample_list_release, sound_sample_list_release, 0},
    {routine::sound_record_table_register, sound_record_table_register, 0},
    {routine::sound_record_table_release, sound_record_table_release, 0},
    {routine::sound_engine_group_push, sound_engine_group_push, 0},
    {routine::sound_engine_group_pop, sound_engine_group_pop, 0},
    {routine::sound_group_start_entry_ex, sound_group_start_entry_ex, 0},
    {routine::sound_engine_group_start_entry, sound_engine_group_start_entry, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_group_rows() { return kSoundGroupRows; }

}  // namespace game
