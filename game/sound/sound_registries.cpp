// The sound data registries. Each id registry maps a 16-bit id to the address of the item in
// its group image and counts how many registered groups name it; the entry goes when the last
// of them is popped. Registries 1 to 3 are arrays sorted by id; registry 0 (scripts) is split
// into 512 buckets of 64 ids, each bucket one sorted run in a shared array, the runs laid
// out in the order their buckets were first used, so that a lookup searches one run only.
// Lookups go through the engine's binary search with a key record at a fixed address and
// take no lock; adds and removes take the sound lock.
//
// Registry 0 has buckets for ids 0..32767 only: a larger id is refused at the add and found
// nowhere. A sample table or record table that runs past the console's RAM is taken as
// ending there, with one record; so is a sample table that runs past the resource that holds
// it, when its loader declared that resource's size.
#include "game/sound/sound_registries.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sample_table_bounds.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using Entry = SoundRegistryEntry;
using ParamEntry = SoundParamRegistryEntry;
using Bucket = SoundRegistry0Bucket;
using Scratch = SoundLookupScratch;

// The total of entries over all 512 buckets may not pass this number, because the runs share one
// array. No bucket has a share of its own, so one busy bucket can take any free room.
constexpr std::uint32_t kRegistry0Capacity = 2048;
constexpr std::uint32_t kRegistry0Ids = Bucket::kBuckets * Bucket::kIdsPerBucket;

// The layout of one sorted registry.
struct SortedRegistry {
    // The first two fields are addresses of globals in the console's RAM, not values, so one table
    // entry describes a registry whose contents change all the time.
    std::uint32_t count;
    std::uint32_t entries;
    // Registries 1 and 2 use the plain entry and registry 3 the one with a parameter. The shared
    // code steps through the array by this size, and sorted_add also tells registry 3 apart by it.
    std::uint32_t entry_size;
    std::uint32_t references;  // offset of the reference count in an entry
    std::uint32_t capacity;
    // Address of a key record with the same layout as an entry, since the compare routine reads
    // the id at one offset from both of its arguments.
    std::uint32_t key;
    // Address of a word where sorted_find leaves the entry address of the last lookup, or 0 after
    // a miss.
    std::uint32_t found;
    // Address of the guest routine that orders two entries. The engine's binary search calls it,
    // so it must be one of the addresses listed in kSoundRegistryRows.
    std::uint32_t compare;
};

// Indexed directly by registry number. Slot 0 is an empty filler, because registry 0 has its own
// functions; callers must branch off 0 before they index here.
constexpr SortedRegistry kSorted[4] = {
    {},
    {g_sound_registry1_count.address, g_sound_registry1_entries.address, Entry::kSize, Entry::kReferences, 2048,
     Scratch::kRegistry1Key, Scratch::kRegistry1Found, routine::sound_compare_entry_id_80016E40},
    {g_sound_registry2_count.address, g_sound_registry2_entries.address, Entry::kSize, Entry::kReferences, 256,
     Scratch::kRegistry2Key, Scratch::kRegistry2Found, routine::sound_compare_entry_id_80016E40},
    {g_sound_registry3_count.address, g_sound_registry3_entries.address, ParamEntry::kSize, ParamEntry::kReferences,
     256, Scratch::kRegistry3Key, Scratch::kRegistry3Found, routine::sound_compare_entry_id_80016F58},
};

// Takes the arguments of the C library's bsearch in the same order and gives the address of the
// matching element, or 0 if there is none. The elements must already be in rising order of the id
// that the compare routine reads.
std::uint32_t binary_search(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t key, std::uint32_t first,
                            std::uint32_t count, std::uint32_t size, std::uint32_t compare) {
    return GuestCall(rdram, ctx).u32(key).u32(first).u32(count).u32(size).u32(compare).call(routine::sound_bsearch);
}

// A count global read back, held to the capacity its array has.
std::uint32_t held_count(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t capacity) {
    // Scans and moves derive their lengths from this value, so the cap keeps them inside the array
    // whatever the global holds. With a capacity of 256, a stored 300 is read as 256, and the
    // registry then counts as full.
    const std::uint32_t count = mem_u32(rdram, address);
    return count < capacity ? count : capacity;
}

// Copies between ranges that may overlap, as memmove does. Opening a gap moves entries up and must
// start at the last byte; closing one moves them down and must start at the first. The wrong
// direction would overwrite source bytes before they were read.
void move_bytes(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t bytes) {
    if (destination < source) {
        for (std::uint32_t i = 0; i < bytes; ++i) write_u8(rdram, destination + i, mem_u8(rdram, source + i));
    } else {
        for (std::uint32_t i = bytes; i > 0; --i) write_u8(rdram, destination + i - 1, mem_u8(rdram, source + i - 1));
    }
}

// --- Sorted registries 1 to 3 ---

bool sorted_add(std::uint8_t* rdram, GuestCpuContext* ctx, const SortedRegistry& r, std::uint16_t id,
                std::uint32_t data, std::uint16_t parameter) {
    // True comes back only when a new entry was made. A repeated id and a full registry both give
    // false, so false alone doesn't tell a caller whether the id is held.
    take_sound_lock(rdram, ctx);
    const std::uint32_t count = held_count(rdram, r.count, r.capacity);
    // Stops at the first id that is not smaller, which is either the id itself or the place where
    // it belongs. With ids 3 and 8 held, adding 5 stops at index 1 and moves one entry up.
    std::uint32_t i = 0;
    while (i < count && mem_u16(rdram, r.entries + r.entry_size * i + Entry::kId) < id) ++i;
    const std::uint32_t at = r.entries + r.entry_size * i;
    // A repeat only raises the reference count. The data address and parameter of the first add
    // stay, even if this call brings different ones.
    if (i < count && mem_u16(rdram, at + Entry::kId) == id) {
        write_u16(rdram, at + r.references, static_cast<std::uint16_t>(mem_u16(rdram, at + r.references) + 1));
        give_sound_lock(rdram, ctx);
        return false;
    }
    // Tested after the search for the id, so a full registry still counts further references to
    // ids it already holds.
    if (count >= r.capacity) {
        give_sound_lock(rdram, ctx);
        return false;
    }
    move_bytes(rdram, at + r.entry_size, at, r.entry_size * (count - i));
    write_u32(rdram, r.count, count + 1);
    write_u32(rdram, at + Entry::kData, data);
    write_u16(rdram, at + Entry::kId, id);
    // Entry::kData and Entry::kId serve both layouts, but only the larger entry has a parameter
    // field. In registries 1 and 2 this write would land outside the fields of the entry, so the
    // parameter is dropped there.
    if (r.entry_size == ParamEntry::kSize) write_u16(rdram, at + ParamEntry::kParameter, parameter);
    write_u16(rdram, at + r.references, 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// Gives true only when this call dropped the last reference and the entry is gone. An id that
// isn't held changes nothing and gives false, as does one that still has references.
bool sorted_remove(std::uint8_t* rdram, GuestCpuContext* ctx, const SortedRegistry& r, std::uint16_t id) {
    take_sound_lock(rdram, ctx);
    const std::uint32_t count = held_count(rdram, r.count, r.capacity);
    std::uint32_t i = 0;
    while (i < count && mem_u16(rdram, r.entries + r.entry_size * i + Entry::kId) != id) ++i;
    bool removed = false;
    if (i < count) {
        const std::uint32_t at = r.entries + r.entry_size * i;
        const auto references = static_cast<std::uint16_t>(mem_u16(rdram, at + r.references) - 1);
        write_u16(rdram, at + r.references, references);
        if (references == 0) {
            // Closes the gap so the array stays dense and sorted for the binary search. Of five
            // entries, removing index 1 moves 5 - 1 - 1 = 3 entries down; removing the last one
            // moves none.
            move_bytes(rdram, at, at + r.entry_size, r.entry_size * (count - i - 1));
            write_u32(rdram, r.count, count - 1);
            removed = true;
        }
    }
    give_sound_lock(rdram, ctx);
    return removed;
}

// Gives the address of the entry, not its data, because registry 3's callers also read the
// parameter from it. An address kept beyond the next add or remove may point at another id, since
// both move entries.
std::uint32_t sorted_find(std::uint8_t* rdram, GuestCpuContext* ctx, const SortedRegistry& r, std::uint16_t id) {
    write_u16(rdram, r.key + Entry::kId, id);
    const std::uint32_t entry =
        binary_search(rdram, ctx, r.key, r.entries, held_count(rdram, r.count, r.capacity), r.entry_size, r.compare);
    write_u32(rdram, r.found, entry);
    return entry;
}

// --- Registry 0 ---

std::uint32_t bucket_of(std::uint16_t id) { return g_sound_registry0_buckets.address + Bucket::kSize * (id >> 6); }
// Indexes the shared array as a whole, not one bucket's run; a bucket's kFirst is such an index.
// The bucket itself comes from id >> 6, so id 130 falls in bucket 2, which covers 128 to 191.
std::uint32_t registry0_entry(std::uint32_t index) { return g_sound_registry0_entries.address + Entry::kSize * index; }

// Moves the first entry of every run that lies behind `first` by `delta`.
void shift_runs_behind(std::uint8_t* rdram, std::uint32_t first, int delta) {
    // Runs lie in order of first use, not of bucket number, so every bucket has to be looked at.
    for (std::uint32_t b = 0; b < Bucket::kBuckets; ++b) {
        const std::uint32_t bucket = g_sound_registry0_buckets.address + Bucket::kSize * b;
        const std::uint16_t other = mem_u16(rdram, bucket + Bucket::kFirst);
        // The test is strict so that the run being changed keeps its own start. Empty buckets may
        // have an old index shifted too, which does no harm: registry0_add sets it anew before an
        // empty bucket is used again.
        if (other > first) write_u16(rdram, bucket + Bucket::kFirst, static_cast<std::uint16_t>(other + delta));
    }
}

bool registry0_add(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint32_t data) {
    // Comes before the lock is taken, so this return has nothing to give back. A larger id would
    // select a bucket beyond the 512 that exist.
    if (id >= kRegistry0Ids) return false;
    take_sound_lock(rdram, ctx);
    const std::uint32_t bucket = bucket_of(id);
    const std::uint32_t total = held_count(rdram, g_sound_registry0_total.address, kRegistry0Capacity);
    const std::uint32_t count = mem_u16(rdram, bucket + Bucket::kCount);
    // A bucket without entries starts its run behind all others, at the present total. This must
    // be written before kFirst is read below, since an emptied bucket still holds the index of its
    // former run.
    if (count == 0) write_u16(rdram, bucket + Bucket::kFirst, static_cast<std::uint16_t>(total));
    const std::uint32_t first = mem_u16(rdram, bucket + Bucket::kFirst);
    std::uint32_t p = first;
    while (p < first + count && mem_u16(rdram, registry0_entry(p) + Entry::kId) < id) ++p;
    // The bound on p has to be tested first: at p == first + count the entry belongs to the next
    // run or is unused.
    if (p < first + count && mem_u16(rdram, registry0_entry(p) + Entry::kId) == id) {
        const std::uint32_t at = registry0_entry(p);
        write_u16(rdram, at + Entry::kReferences,
                  static_cast<std::uint16_t>(mem_u16(rdram, at + Entry::kReferences) + 1));
        give_sound_lock(rdram, ctx);
        return false;
    }
    // Besides the full array, this rejects a position behind the total, for which total - p below
    // would wrap to a huge length.
    if (total >= kRegistry0Capacity || p > total) {
        give_sound_lock(rdram, ctx);
        return false;
    }
    // Example: run A has first 0 and count 2, run B first 2 and count 3, total 5. Adding A's
    // highest id gives p = 2; B's first becomes 3, entries 2 to 4 move to 3 to 5, A's count
    // becomes 3 and the total 6. Moving entries without this shift would leave B starting on A's
    // new entry.
    shift_runs_behind(rdram, first, 1);
    // For a bucket's first id p equals the total, so no bytes move and the entry is simply
    // appended.
    move_bytes(rdram, registry0_entry(p + 1), registry0_entry(p), Entry::kSize * (total - p));
    write_u32(rdram, registry0_entry(p) + Entry::kData, data);
    write_u16(rdram, registry0_entry(p) + Entry::kId, id);
    write_u16(rdram, registry0_entry(p) + Entry::kReferences, 1);
    write_u16(rdram, bucket + Bucket::kCount, static_cast<std::uint16_t>(count + 1));
    write_u32(rdram, g_sound_registry0_total.address, total + 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// Drops one reference and has no result, so a caller can't learn here whether the entry went. Ids
// out of range or not held are ignored.
void registry0_remove(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    if (id >= kRegistry0Ids) return;
    take_sound_lock(rdram, ctx);
    const std::uint32_t bucket = bucket_of(id);
    const std::uint32_t count = mem_u16(rdram, bucket + Bucket::kCount);
    const std::uint32_t first = mem_u16(rdram, bucket + Bucket::kFirst);
    const std::uint32_t total = held_count(rdram, g_sound_registry0_total.address, kRegistry0Capacity);
    std::uint32_t p = first;
    while (p < first + count && mem_u16(rdram, registry0_entry(p) + Entry::kId) != id) ++p;
    // The test against the total keeps total - p - 1 from wrapping and limits the change to
    // entries that are in use.
    if (count != 0 && p < first + count && p < total) {
        const std::uint32_t at = registry0_entry(p);
        const auto references = static_cast<std::uint16_t>(mem_u16(rdram, at + Entry::kReferences) - 1);
        write_u16(rdram, at + Entry::kReferences, references);
        if (references == 0) {
            // The mirror image of the add: with runs of 2 and 3 entries, removing index 1 moves 5
            // - 1 - 1 = 3 entries down, and the second run's first goes from 2 to 1. Both steps
            // are needed to keep each kFirst on its own run.
            move_bytes(rdram, at, at + Entry::kSize, Entry::kSize * (total - p - 1));
            shift_runs_behind(rdram, first, -1);
            write_u16(rdram, bucket + Bucket::kCount, static_cast<std::uint16_t>(count - 1));
            write_u32(rdram, g_sound_registry0_total.address, total - 1);
        }
    }
    give_sound_lock(rdram, ctx);
}

// Unlike sorted_find, this gives the data address itself, or 0 for an id that isn't held.
std::uint32_t registry0_find(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    if (id >= kRegistry0Ids) return 0;
    write_u32(rdram, Scratch::kRegistry0Bucket, id >> 6);
    const std::uint32_t bucket = bucket_of(id);
    const std::uint32_t count = mem_u16(rdram, bucket + Bucket::kCount);
    // An empty bucket's kFirst may be left over from an earlier run, so it must not be used. This
    // return and the one for a large id leave the found word as the last search set it.
    if (count == 0) return 0;
    write_u16(rdram, Scratch::kRegistry0Key + Entry::kId, id);
    // The search covers the bucket's run alone. It starts at the address of the run's first entry,
    // and the compare routine sees the same entry layout as in registries 1 and 2.
    const std::uint32_t first = registry0_entry(mem_u16(rdram, bucket + Bucket::kFirst));
    write_u32(rdram, Scratch::kRegistry0First, first);
    const std::uint32_t entry =
        binary_search(rdram, ctx, Scratch::kRegistry0Key, first, count, Entry::kSize, routine::sound_compare_entry_id);
    write_u32(rdram, Scratch::kRegistry0Found, entry);
    return entry == 0 ? 0 : mem_u32(rdram, entry + Entry::kData);
}

// --- Sample banks ---

std::uint32_t bank_entry(std::uint32_t index) { return g_sound_sample_banks.address + SoundSampleBank::kSize * index; }
// Read again in each loop test below, so a loop follows the count if a bank is added or removed
// meanwhile.
std::uint32_t bank_count(const std::uint8_t* rdram) {
    return held_count(rdram, g_sound_sample_bank_count.address, SoundSampleBank::kMax);
}
std::uint32_t sample_record(std::uint32_t table, std::uint32_t index) {
    return table + SoundSampleRecord::kSize * index;
}

// The bank index of `table`, or -1.
int find_bank(const std::uint8_t* rdram, std::uint32_t table) {
    // The table's address is the bank's identity: two copies of the same table at different
    // addresses are two banks.
    for (std::uint32_t i = 0; i < bank_count(rdram); ++i) {
        if (mem_u32(rdram, bank_entry(i) + SoundSampleBank::kTable) == table) return static_cast<int>(i);
    }
    return -1;
}

// Records before the 0xFFFF record. The end of the table's resource (or of RAM) ends the table
// too: only whole records inside it count, and an end record needs only its id inside.
std::uint32_t count_sample_records(const std::uint8_t* rdram, std::uint32_t table) {
    const std::uint32_t room = sample_table_room(table);
    for (std::uint32_t n = 0;; ++n) {
        const std::uint32_t offset = SoundSampleRecord::kSize * n;
        // The end id is read only if both its bytes lie inside the room, and it is tested before
        // the whole-record check, so a table may stop right after the end id.
        if (room >= offset + SoundSampleRecord::kId + 2 &&
            mem_u16(rdram, table + offset + SoundSampleRecord::kId) == kSoundIdListEnd) {
            return n;
        }
        // With room for two and a half records and no end id, the passes for n = 0 and 1 go on,
        // and n = 2 reports the fault and gives 2. The half record is not counted.
        if (room < offset + SoundSampleRecord::kSize) {
            record_sound_data_fault("sample table without end", table);
            return n;
        }
    }
}

// Takes the bank out of the list whatever the use counts of its samples say; release_sample calls
// it once they are all zero. The table in memory is left as it is. Gives false if the table is not
// a bank.
bool remove_sample_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t table) {
    const int index = find_bank(rdram, table);
    if (index < 0) return false;
    take_sound_lock(rdram, ctx);
    const std::uint32_t count = bank_count(rdram);
    const auto i = static_cast<std::uint32_t>(index);
    // Later banks move down one place, so a bank index or bank address taken before this call may
    // no longer fit afterwards.
    move_bytes(rdram, bank_entry(i), bank_entry(i + 1), SoundSampleBank::kSize * (count - i - 1));
    write_u32(rdram, g_sound_sample_bank_count.address, count - 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// Stores a word as four bytes, highest first: 0x12345678 becomes 12 34 56 78. The destination
// therefore needs no word alignment.
void write_byte_exact(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i)
        write_u8(rdram, address + i, static_cast<std::uint8_t>(value >> (24 - 8 * i)));
}

// Fills the description at out from the first bank that holds the id and gives 0, or gives -1 and
// leaves out untouched. Banks are tried in the order they were added, so an earlier bank hides the
// same id in a later one. Each table must come sorted by id, since nothing here sorts it.
std::int32_t find_sample(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint32_t out) {
    write_u16(rdram, Scratch::kSampleKey, id);
    for (std::uint32_t i = 0; i < bank_count(rdram); ++i) {
        const std::uint32_t bank = bank_entry(i);
        const std::uint32_t record =
            binary_search(rdram, ctx, Scratch::kSampleKey, mem_u32(rdram, bank + SoundSampleBank::kTable),
                          mem_u16(rdram, bank + SoundSampleBank::kRecords), SoundSampleRecord::kSize,
                          routine::sound_compare_sample_id);
        if (record == 0) continue;
        // One word carries two values: the top byte is the format and the low 24 bits are the end.
        // 0x02001000 splits into format 2 and end 0x1000.
        const std::uint32_t format_end = mem_u32(rdram, record + SoundSampleRecord::kFormatEnd);
        write_byte_exact(rdram, out + SoundSampleDesc::kWord0, mem_u32(rdram, record + SoundSampleRecord::kWord0));
        // use_sample computes this address at the first use, so the sample should have been used
        // before its description is relied on.
        write_byte_exact(rdram, out + SoundSampleDesc::kData, mem_u32(rdram, record + SoundSampleRecord::kAddress));
        write_byte_exact(rdram, out + SoundSampleDesc::kStart, 0);
        write_byte_exact(rdram, out + SoundSampleDesc::kEnd, format_end & 0x00FFFFFFu);
        write_byte_exact(rdram, out + SoundSampleDesc::kLoopStart,
                         mem_u32(rdram, record + SoundSampleRecord::kLoopStart));
        write_byte_exact(rdram, out + SoundSampleDesc::kLoopLength,
                         mem_u32(rdram, record + SoundSampleRecord::kLoopLength));
        write_u8(rdram, out + SoundSampleDesc::kFormat, static_cast<std::uint8_t>(format_end >> 24));
        write_u32(rdram, Scratch::kSampleFound, record);
        write_u32(rdram, Scratch::kSampleFoundDesc, record + SoundSampleRecord::kWord0);
        return 0;
    }
    // Only the found word is cleared on a miss; the description word keeps the value from the last
    // hit.
    write_u32(rdram, Scratch::kSampleFound, 0);
    return -1;
}

// --- Sound record tables ---

std::uint32_t record_table_entry(std::uint32_t index) {
    return g_sound_record_tables.address + SoundRecordTableEntry::kSize * index;
}
std::uint32_t record_table_count(const std::uint8_t* rdram) {
    return held_count(rdram, g_sound_record_table_count.address, SoundRecordTableEntry::kMax);
}
// Gives the index of the group's table or -1. A group has at most one table, because
// add_record_table refuses a second.
int find_record_table(const std::uint8_t* rdram, std::uint16_t group) {
    for (std::uint32_t i = 0; i < record_table_count(rdram); ++i) {
        if (mem_u16(rdram, record_table_entry(i) + SoundRecordTableEntry::kGroup) == group) return static_cast<int>(i);
    }
    return -1;
}

// Searches the tables in the order they were added and gives the address of the first matching
// record, or 0. The records of each table must be sorted by id, as each table is searched by
// halves.
std::uint32_t find_record(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    write_u16(rdram, Scratch::kRecordKey, id);
    for (std::uint32_t i = 0; i < record_table_count(rdram); ++i) {
        const std::uint32_t entry = record_table_entry(i);
        const std::uint32_t record =
            binary_search(rdram, ctx, Scratch::kRecordKey, mem_u32(rdram, entry + SoundRecordTableEntry::kRecords),
                          mem_u16(rdram, entry + SoundRecordTableEntry::kCount), SoundRecord::kSize,
                          routine::sound_compare_record_id);
        if (record != 0) return record;
    }
    return 0;
}

// Reads the high byte first, so the address may be odd.
std::uint16_t bytewise_u16(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::uint16_t>((mem_u8(rdram, address) << 8) | mem_u8(rdram, address + 1));
}

// Body of the guest compare routines: argument 0 is the key, argument 1 the element. The
// difference wraps to a negative number when read as signed: key 5 against element 8 gives
// 0xFFFFFFFD, or -3. Two 16-bit ids can't differ enough to spoil the sign.
void compare_u16_at(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t offset) {
    const std::uint32_t key = bytewise_u16(rdram, arg_u32(rdram, ctx, 0) + offset);
    const std::uint32_t element = bytewise_u16(rdram, arg_u32(rdram, ctx, 1) + offset);
    runtime::return_u32(ctx, key - element);
}

// Keeps the low 16 bits of the first guest argument, so 0x00010005 is taken as id 5.
std::uint16_t id_arg(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return static_cast<std::uint16_t>(arg_u32(rdram, ctx, 0));
}

}  // namespace

std::uint32_t find_script(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    return registry0_find(rdram, ctx, id);
}

// Gives the item's data address, or 0 if the id isn't held or k is not 0 to 3. The parameter is
// written only for a hit in registry 3, so a caller that needs a default must set it beforehand.
// It may be null.
std::uint32_t find_registry_item(std::uint8_t* rdram, GuestCpuContext* ctx, int k, std::uint16_t id,
                                 std::uint16_t* parameter) {
    if (k == 0) return registry0_find(rdram, ctx, id);
    if (k < 1 || k > 3) return 0;
    const std::uint32_t entry = sorted_find(rdram, ctx, kSorted[k], id);
    if (entry == 0) return 0;
    if (k == 3 && parameter != nullptr) *parameter = mem_u16(rdram, entry + ParamEntry::kParameter);
    return mem_u32(rdram, entry + Entry::kData);
}

std::int32_t find_sample_description(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint32_t out) {
    return find_sample(rdram, ctx, id, out);
}

std::uint32_t find_sound_record(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    return find_record(rdram, ctx, id);
}

void reset_registries(std::uint8_t* rdram) {
    forget_sample_table_bytes();
    // Zero counts are enough to empty the arrays, since every scan is bounded by them; the old
    // entries stay in memory until they are overwritten.
    for (const GuestGlobal& count : {g_sound_sample_bank_count, g_sound_registry1_count, g_sound_registry2_count,
                                     g_sound_registry3_count, g_sound_record_table_count, g_sound_registry0_total}) {
        write_u32(rdram, count.address, 0);
    }
    for (std::uint32_t b = 0; b < Bucket::kBuckets; ++b) {
        write_u32(rdram, g_sound_registry0_buckets.address + Bucket::kSize * b, 0);
    }
}

bool registry_add(std::uint8_t* rdram, GuestCpuContext* ctx, int k, std::uint16_t id, std::uint32_t data,
                  std::uint16_t parameter) {
    // k must be 0 to 3, as it indexes kSorted directly. Registry 0 has no parameter field, so the
    // parameter is dropped for it.
    if (k == 0) return registry0_add(rdram, ctx, id, data);
    return sorted_add(rdram, ctx, kSorted[k], id, data, parameter);
}

bool registry_remove(std::uint8_t* rdram, GuestCpuContext* ctx, int k, std::uint16_t id) {
    if (k == 0) {
        registry0_remove(rdram, ctx, id);
        // For registry 0 the result is false even when the entry went. Only registries 1 to 3
        // report the last reference with true.
        return false;
    }
    return sorted_remove(rdram, ctx, kSorted[k], id);
}

bool add_sample_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t table, std::uint32_t base) {
    // Adding a table again is a success that changes nothing. In particular its use counts are not
    // cleared, so samples already in use stay counted.
    if (find_bank(rdram, table) >= 0) return true;
    const std::uint32_t count = bank_count(rdram);
    if (count >= static_cast<std::uint32_t>(SoundSampleBank::kMax)) return false;
    const std::uint32_t records = count_sample_records(rdram, table);
    take_sound_lock(rdram, ctx);
    const std::uint32_t bank = bank_entry(count);
    write_u32(rdram, bank + SoundSampleBank::kTable, table);
    write_u32(rdram, bank + SoundSampleBank::kBase, base);
    write_u16(rdram, bank + SoundSampleBank::kRecords, static_cast<std::uint16_t>(records));
    // The use counts live in the table itself, so the table must be writable. They have to start
    // at 0, because use_sample works out a sample's address only when it finds 0 there.
    for (std::uint32_t i = 0; i < records; ++i) write_u16(rdram, sample_record(table, i) + SoundSampleRecord::kUses, 0);
    write_u32(rdram, g_sound_sample_bank_count.address, count + 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// Counts one more user of a sample in the given bank; an unknown table or id is ignored. The
// records are scanned one by one, and only the first with this id is touched.
void use_sample(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id, std::uint32_t table) {
    const int index = find_bank(rdram, table);
    if (index < 0) return;
    const std::uint32_t bank = bank_entry(static_cast<std::uint32_t>(index));
    const std::uint32_t records = mem_u16(rdram, bank + SoundSampleBank::kRecords);
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint32_t record = sample_record(table, i);
        if (mem_u16(rdram, record + SoundSampleRecord::kId) != id) continue;
        const std::uint16_t uses = mem_u16(rdram, record + SoundSampleRecord::kUses);
        if (uses == 0) {
            // The table stores offsets from the bank's base. Offset 0x400 with base 0x10000 gives
            // address 0x10400. Later uses skip this and only raise the count.
            write_u32(
                rdram, record + SoundSampleRecord::kAddress,
                mem_u32(rdram, record + SoundSampleRecord::kOffset) + mem_u32(rdram, bank + SoundSampleBank::kBase));
            // The routine is given the address of a word rather than the value, so the record's
            // address is put in a guest stack slot. The slot lasts until the end of this block,
            // which covers the call.
            runtime::GuestStackFrame word(ctx, 8);
            write_u32(rdram, word.address(), record + SoundSampleRecord::kWord0);
            GuestCall(rdram, ctx)
                .u32(word.address())
                .u32(record + SoundSampleRecord::kAddress)
                .call(routine::return_second_arg_80014CFC);
        }
        write_u16(rdram, record + SoundSampleRecord::kUses, static_cast<std::uint16_t>(uses + 1));
        return;
    }
}

// Takes one use from the sample in the first bank that holds the id and drops the bank when none
// of its samples is used any more. Gives false only if no bank holds the id.
bool release_sample(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t id) {
    for (std::uint32_t i = 0; i < bank_count(rdram); ++i) {
        const std::uint32_t bank = bank_entry(i);
        const std::uint32_t table = mem_u32(rdram, bank + SoundSampleBank::kTable);
        const std::uint32_t records = mem_u16(rdram, bank + SoundSampleBank::kRecords);
        bool held = false;
        bool in_use = false;
        // Runs through every record even after the id was found, because the bank may go only if
        // all its other samples are unused as well.
        for (std::uint32_t n = 0; n < records; ++n) {
            const std::uint32_t record = sample_record(table, n);
            std::uint16_t uses = mem_u16(rdram, record + SoundSampleRecord::kUses);
            if (mem_u16(rdram, record + SoundSampleRecord::kId) == id) {
                held = true;
                write_u16(rdram, record + SoundSampleRecord::kUses, static_cast<std::uint16_t>(uses - 1));
                if (uses == 1) {
                    GuestCall(rdram, ctx)
                        .u32(record + SoundSampleRecord::kWord0)
                        .u32(mem_u32(rdram, record + SoundSampleRecord::kOffset))
                        .call(routine::return_second_arg_80014D08);
                }
                // The local copy follows the stored count so that the test below sees the new
                // value. If the released sample had 1 use and all others 0, in_use stays false and
                // the bank is removed.
                uses = static_cast<std::uint16_t>(uses - 1);
            }
            if (uses != 0) in_use = true;
        }
        if (!held) continue;
        // This moves the later banks down, so the loop over banks must not go on afterwards; the
        // return below sees to that. The call takes the sound lock itself.
        if (!in_use) remove_sample_bank(rdram, ctx, table);
        return true;
    }
    return false;
}

bool add_record_table(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t group, std::uint32_t records,
                      std::uint16_t count) {
    // Gives false without changing anything if the group already has a table, if the list is full,
    // or if the records don't fit in RAM. Tables are not reference counted.
    const std::uint32_t tables = record_table_count(rdram);
    if (find_record_table(rdram, group) >= 0 || tables >= static_cast<std::uint32_t>(SoundRecordTableEntry::kMax)) {
        return false;
    }
    // Must come before the loop below, which writes into every one of the records.
    if (!sound_ram_holds(records, SoundRecord::kSize * count)) {
        record_sound_data_fault("sound record table past the end of RAM", records);
        return false;
    }
    take_sound_lock(rdram, ctx);
    const std::uint32_t entry = record_table_entry(tables);
    write_u16(rdram, entry + SoundRecordTableEntry::kGroup, group);
    write_u16(rdram, entry + SoundRecordTableEntry::kCount, count);
    write_u32(rdram, entry + SoundRecordTableEntry::kRecords, records);
    // Each record's fader code is set to the default, replacing whatever the loaded data had
    // there.
    for (std::uint32_t i = 0; i < count; ++i) {
        write_u8(rdram, records + SoundRecord::kSize * i + SoundRecord::kFaderCode, kSoundDefaultFaderCode);
    }
    write_u32(rdram, g_sound_record_table_count.address, tables + 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// A single remove drops the group's table, and later tables move down one place. The records
// themselves stay in memory but find_record no longer reaches them.
bool remove_record_table(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint16_t group) {
    const int index = find_record_table(rdram, group);
    if (index < 0) return false;
    take_sound_lock(rdram, ctx);
    const std::uint32_t count = record_table_count(rdram);
    const auto i = static_cast<std::uint32_t>(index);
    move_bytes(rdram, record_table_entry(i), record_table_entry(i + 1), SoundRecordTableEntry::kSize * (count - i - 1));
    write_u32(rdram, g_sound_record_table_count.address, count - 1);
    give_sound_lock(rdram, ctx);
    return true;
}

// The functions from here on that take a guest context are the guest's way in: they unpack the
// guest arguments, call the shared code above and put the result where the guest expects it.
void sound_registry0_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, registry0_add(rdram, ctx, id_arg(rdram, ctx), arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

void sound_registry0_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    registry0_remove(rdram, ctx, id_arg(rdram, ctx));
    runtime::return_u32(ctx, 0);
}

void sound_registry0_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, registry0_find(rdram, ctx, id_arg(rdram, ctx)));
}

namespace {

template <int K>
void sorted_add_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Read for registries 1 and 2 as well, where sorted_add doesn't store it.
    const auto parameter = static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2));
    runtime::return_u32(ctx, sorted_add(rdram, ctx, kSorted[K], id_arg(rdram, ctx), arg_u32(rdram, ctx, 1), parameter));
}

template <int K>
void sorted_remove_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, sorted_remove(rdram, ctx, kSorted[K], id_arg(rdram, ctx)) ? 1 : 0);
}

template <int K>
void sorted_find_entry(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t parameter_out = arg_u32(rdram, ctx, 1);
    const std::uint32_t entry = sorted_find(rdram, ctx, kSorted[K], id_arg(rdram, ctx));
    // Only registry 3 writes through the second argument, and only on a hit; on a miss the guest's
    // variable keeps its old value.
    if (entry != 0 && K == 3) {
        write_u16(rdram, parameter_out, mem_u16(rdram, entry + ParamEntry::kParameter));
    }
    runtime::return_u32(ctx, entry == 0 ? 0 : mem_u32(rdram, entry + Entry::kData));
}

}  // namespace

void sound_registry1_add(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_add_entry<1>(rdram, ctx); }
void sound_registry1_remove(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_remove_entry<1>(rdram, ctx); }
void sound_registry1_find(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_find_entry<1>(rdram, ctx); }
void sound_registry2_add(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_add_entry<2>(rdram, ctx); }
void sound_registry2_remove(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_remove_entry<2>(rdram, ctx); }
void sound_registry2_find(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_find_entry<2>(rdram, ctx); }
void sound_registry3_add(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_add_entry<3>(rdram, ctx); }
void sound_registry3_remove(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_remove_entry<3>(rdram, ctx); }
void sound_registry3_find(std::uint8_t* rdram, GuestCpuContext* ctx) { sorted_find_entry<3>(rdram, ctx); }

// The arguments are the table's address and then the base to which its sample offsets are added.
// The result is 1 for a table that was already a bank.
void sound_sample_bank_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, add_sample_bank(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

void sound_sample_bank_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, remove_sample_bank(rdram, ctx, arg_u32(rdram, ctx, 0)) ? 1 : 0);
}

void sound_sample_use(std::uint8_t* rdram, GuestCpuContext* ctx) {
    use_sample(rdram, ctx, id_arg(rdram, ctx), arg_u32(rdram, ctx, 1));
    // The result is 1 even if the table or the id was not found, so it says nothing about success.
    runtime::return_u32(ctx, 1);
}

void sound_sample_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, release_sample(rdram, ctx, id_arg(rdram, ctx)) ? 1 : 0);
}

// Gives 0 for a hit and -1 for a miss, the opposite sense of the other lookups, where 0 means not
// found.
void sound_sample_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, find_sample(rdram, ctx, id_arg(rdram, ctx), arg_u32(rdram, ctx, 1)));
}

void sound_record_table_add(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, add_record_table(rdram, ctx, id_arg(rdram, ctx), arg_u32(rdram, ctx, 1),
                                              static_cast<std::uint16_t>(arg_u32(rdram, ctx, 2)))
                                 ? 1
                                 : 0);
}

void sound_record_table_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, remove_record_table(rdram, ctx, id_arg(rdram, ctx)) ? 1 : 0);
}

void sound_record_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, find_record(rdram, ctx, id_arg(rdram, ctx)));
}

void sound_registries_reset(std::uint8_t* rdram, GuestCpuContext*) { reset_registries(rdram); }

// Serves three guest addresses in the table below: registry 0's compare routine and the two named
// in kSorted for registries 1 to 3.
void sound_compare_entry_id(std::uint8_t* rdram, GuestCpuContext* ctx) { compare_u16_at(rdram, ctx, Entry::kId); }
void sound_compare_sample_id(std::uint8_t* rdram, GuestCpuContext* ctx) { compare_u16_at(rdram, ctx, 0); }
void sound_compare_record_id(std::uint8_t* rdram, GuestCpuContext* ctx) { compare_u16_at(rdram, ctx, 0); }

namespace {

// Pairs each guest routine address with the host function that does its work. The compare routines
// need rows although no host code calls them directly: the binary search is handed their guest
// addresses.
constexpr runtime::GuestFunctionRow kSoundRegistryRows[] = {
    {routine::sound_registry2_add, sound_registry2_add, 0},
    {routine::sound_registry2_remove, sound_registry2_remove, 0},
    {routine::sound_registry3_add, sound_registry3_add, 0},
    {routine::sound_registry3_remove, sound_registry3_remove, 0},
    {routine::sound_registry1_add, sound_registry1_add, 0},
    {routine::sound_registry1_remove, sound_registry1_remove, 0},
    {routine::sound_sample_bank_add, sound_sample_bank_add, 0},
    {routine::sound_sample_bank_remove, sound_sample_bank_remove, 0},
    {routine::sound_sample_use, sound_sample_use, 0},
    {routine::sound_sample_release, sound_sample_release, 0},
    {routine::sound_record_table_add, sound_record_table_add, 0},
    {routine::sound_record_table_remove, sound_record_table_remove, 0},
    {routine::sound_registry0_add, sound_registry0_add, 0},
    {routine::sound_registry0_remove, sound_registry0_remove, 0},
    {routine::sound_compare_entry_id, sound_compare_entry_id, 0},
    {routine::sound_registry0_find, sound_registry0_find, 0},
    {routine::sound_compare_sample_id, sound_compare_sample_id, 0},
    {routine::sound_sample_find, sound_sample_find, 0},
    {routine::sound_compare_entry_id_80016E40, sound_compare_entry_id, 0},
    {routine::sound_registry1_find, sound_registry1_find, 0},
    {routine::sound_registry2_find, sound_registry2_find, 0},
    {routine::sound_compare_entry_id_80016F58, sound_compare_entry_id, 0},
    {routine::sound_registry3_find, sound_registry3_find, 0},
    {routine::sound_compare_record_id, sound_compare_record_id, 0},
    {routine::sound_record_find, sound_record_find, 0},
    {routine::sound_registries_reset, sound_registries_reset, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid for the whole run of the program.
runtime::GuestFunctionRows sound_registry_rows() { return kSoundRegistryRows; }

}  // namespace game
