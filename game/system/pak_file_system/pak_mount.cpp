// Opening a Controller Pak: a status request shows that something answers, the RAM test that
// it holds writable memory, the ID block (mended from a copy or rebuilt when needed) gives the
// geometry, and the consistency check makes the volume safe to use.
//
// The check clears every directory entry whose chain is broken and then rebuilds each page
// table from the chains that survive, freeing every page that no note reaches. A chain is
// sound when its first page has no link pointing at it, every later page exactly one, and it
// ends with the end mark; the links are counted over every bank that can reach the page (a
// map of cross-bank links tells which). A table read that fails ends the check with its code
// before anything is cleared: an entry is only ever cleared for what the pak says, never
// because the pak could not be read.
#include "game/system/pak_file_system/pak_mount.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using pak::PakRecord;

// PakCheckCache (513 bytes).
constexpr std::uint32_t kCacheTable = 0;
// Holds the number of the bank whose page table is in the first 256 bytes of the cache.
// count_links rereads the table when this byte differs from the bank it needs.
constexpr std::uint32_t kCacheBank = 256;
// The map takes the last 256 of the 513 bytes. Each byte stands for a group of four target pages,
// and each bit in it for a bank holding a link into that group.
constexpr std::uint32_t kCacheMap = 257;
constexpr std::uint32_t kMapBytes = 256;
// Never equal to a real bank: the bank count is a byte, so bank numbers stop at 254. The first
// lookup after pak_check_map_init therefore reads a table.
constexpr std::uint8_t kNoBank = 0xFF;
constexpr std::uint32_t kNoWalkTable = 254;
constexpr std::uint32_t kEntryBytes = 32;

// kInconsistent still counts as usable, so the check goes on with the table in the buffer. With
// any other code the buffer is not used and the routine ends with that code.
bool usable_table_code(std::int32_t code) { return code == pak::kOk || code == pak::kInconsistent; }

std::uint16_t link_at(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t page) {
    return runtime::mem_u16(rdram, table + 2 * page);
}

// Gives 32 bytes to a bank and four pages to a byte. Link 0x0215 is bank 2, page 21, so its index
// is 2 * 32 + 5 = 69, shared with pages 20 to 23. Pages below 128 keep the index under 256. Banks
// eight apart share a row, which can cost a needless table read but no wrong count, because
// count_links compares whole links.
std::uint32_t map_index(std::uint16_t link) { return (pak::link_bank(link) & 7u) * 32 + (pak::link_page(link) >> 2); }

struct LinkCount {
    std::int32_t code;  // of a failed table read, else 0
    std::int32_t hits;  // 0, 1, or 2 for two or more
};

// Counts the data pages on the volume whose table entry is exactly `link`. The cache must have
// been set up by pak_check_map_init, as a bank is passed over when its map bit is clear.
LinkCount count_links(const PakRecord& record, std::uint16_t link, std::uint32_t cache) {
    std::uint8_t* rdram = record.rdram();
    std::uint8_t groups = runtime::mem_u8(rdram, cache + kCacheMap + map_index(link));
    std::int32_t hits = 0;
    for (std::uint32_t bank = 0; bank < record.banks(); ++bank) {
        // The link's own bank is searched whatever the map says, because pak_check_map_init leaves
        // links within a bank out of the map.
        if (bank != pak::link_bank(link) && (groups & (1u << (bank & 7))) == 0) continue;
        if (runtime::mem_u8(rdram, cache + kCacheBank) != bank) {
            std::int32_t code = record.table(cache + kCacheTable, false, bank);
            if (!usable_table_code(code)) return {code, 0};
            runtime::write_u8(rdram, cache + kCacheBank, static_cast<std::uint8_t>(bank));
        }
        // Starts past the reserved pages, whose entries are not note links. Two hits already prove
        // a page shared, so the search stops there.
        for (std::uint32_t page = record.first_data_page(bank); page < pak::kPagesPerBank && hits < 2; ++page) {
            if (link_at(rdram, cache + kCacheTable, page) == link) ++hits;
        }
        if (hits > 1) return {pak::kOk, 2};
    }
    return {pak::kOk, hits};
}

// One directory entry fills one 32-byte block, so the index is added to the directory's first
// block as it stands.
std::int32_t read_entry(const PakRecord& record, std::uint32_t index, std::uint32_t entry) {
    return record.read_block(static_cast<std::uint32_t>(record.word(pak::kPfsDirectoryBlock)) + index, entry);
}

// The table that the chain being followed is read from. It is kept apart from the cache because
// count_links may load another bank there between two steps. `bank` tells which table is held, so
// entries in the same bank share one read.
struct Walk {
    std::uint32_t table;
    std::uint32_t bank = kNoWalkTable;
};

// Whether entry `entry` is damaged; a failed read's code through `code`.
bool chain_damaged(const PakRecord& record, std::uint32_t entry, std::uint32_t cache, Walk& walk, std::int32_t& code) {
    std::uint8_t* rdram = record.rdram();
    code = pak::kOk;
    std::uint16_t company = runtime::mem_u16(rdram, entry + pak::kEntryCompany);
    std::uint32_t game_code = runtime::mem_u32(rdram, entry + pak::kEntryGameCode);
    // The caller has already skipped entries with both fields zero, so this catches entries with
    // just one of them blank.
    if (company == 0 || game_code == 0) return true;
    auto first_data_page = static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage));
    std::uint16_t cur = runtime::mem_u16(rdram, entry + pak::kEntryFirstPage);
    // Nothing may link to the first page, hence 0; from the second page on it is 1. With one bank
    // and first data page 5, the chain 5, 6, end mark gives hits 0 and 1 and is sound. If page 9
    // also linked to 6, the second count would be 2 and the entry damaged.
    std::int32_t expected = 0;
    // No link can pass the loop's test with bank 255, so the first page always gets compared with
    // the table held in `walk`.
    std::uint32_t bank = 255;
    // The comparison with first_data_page uses the whole link, so it stops at the end and free
    // marks and at bank 0's reserved pages. Links into higher banks are 0x0100 or more, and there
    // the page tests set the limits.
    for (std::uint32_t pages = 0; cur >= first_data_page && pak::link_bank(cur) < record.banks() &&
                                  pak::link_page(cur) >= 1 && pak::link_page(cur) < pak::kPagesPerBank;
         ++pages) {
        // Bounds the walk: a chain still going after as many pages as the volume has must have
        // come round to a page again.
        if (pages == record.page_budget()) return true;
        if (pak::link_bank(cur) != bank) {
            bank = pak::link_bank(cur);
            if (bank != walk.bank) {
                code = record.table(walk.table, false, bank);
                walk.bank = bank;
                if (!usable_table_code(code)) return false;
                // The caller takes any code but kOk as a failed read, so an accepted kInconsistent
                // must not be left in `code`.
                code = pak::kOk;
            }
        }
        LinkCount links = count_links(record, cur, cache);
        if (links.code != pak::kOk) {
            code = links.code;
            return false;
        }
        if (links.hits != expected) return true;
        expected = 1;
        cur = link_at(rdram, walk.table, pak::link_page(cur));
    }
    // The loop also ends on a free mark, a reserved page or a link out of range; the end mark
    // alone is a proper end. An entry whose first page is already the end mark passes with no
    // pages.
    return cur != pak::kEndOfNote;
}

// Writes a zeroed entry, which the check then treats as unused. The directory is in bank 0, while
// following the chain may have left another bank selected, so the bank is set before the write.
std::int32_t clear_entry(const PakRecord& record, std::uint32_t index, std::uint32_t entry) {
    GuestCall(record.rdram(), record.ctx()).u32(entry).u32(kEntryBytes).call(routine::mem_clear);
    if (std::int32_t code = record.select_bank_zero_when_needed(); code != pak::kOk) return code;
    return record.write_block(static_cast<std::uint32_t>(record.word(pak::kPfsDirectoryBlock)) + index, entry, 0);
}

// Rebuilds bank `bank`'s table from the surviving chains, following each from `next`.
std::int32_t rebuild_table(const PakRecord& record, std::uint32_t bank, std::uint32_t next, std::uint32_t entries,
                           std::uint32_t table, std::uint32_t rebuilt) {
    std::uint8_t* rdram = record.rdram();
    std::int32_t code = record.table(table, false, bank);
    if (!usable_table_code(code)) return code;
    // Entries below this page are copied over unchanged; the rest start out free. The cap keeps
    // the indices inside the 128-entry table.
    std::uint32_t offset = std::min<std::uint32_t>(record.first_data_page(bank), pak::kPagesPerBank);
    for (std::uint32_t page = 0; page < pak::kPagesPerBank; ++page) {
        runtime::write_u16(rdram, rebuilt + 2 * page, page < offset ? link_at(rdram, table, page) : pak::kFreePage);
    }
    auto first_data_page = static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage));
    for (std::uint32_t j = 0; j < entries; ++j) {
        std::uint16_t link = runtime::mem_u16(rdram, next + 2 * j);
        // Follows a chain only while it stays in this bank, then leaves the link that led out in
        // `next` for a later bank's call. With two banks, the chain 7, 0x0103, end mark has page 7
        // copied in bank 0's call and page 3 in bank 1's. The step limit ends a chain that loops
        // within the table.
        for (std::uint32_t steps = 0;
             pak::link_bank(link) == bank && link >= first_data_page && pak::link_page(link) >= offset &&
             pak::link_page(link) < pak::kPagesPerBank && steps < pak::kPagesPerBank;
             ++steps) {
            std::uint32_t page = pak::link_page(link);
            link = link_at(rdram, table, page);
            runtime::write_u16(rdram, rebuilt + 2 * page, link);
        }
        runtime::write_u16(rdram, next + 2 * j, link);
    }
    return record.table(rebuilt, true, bank);
}

// Needs the geometry in the record. Returns kOk even when entries were cleared; kStatusRepaired is
// what tells the caller.
std::int32_t check_volume(const PakRecord& record) {
    std::uint8_t* rdram = record.rdram();
    GuestCpuContext* ctx = record.ctx();
    std::int32_t code = static_cast<std::int32_t>(record.call().u32(record.address()).call(pak_id_verify));
    if (code == pak::kNewPak) code = static_cast<std::int32_t>(record.call().u32(record.address()).call(pak_id_reload));
    if (code != pak::kOk) return code;
    // The 513-byte cache is rounded up to 520, followed by the walk table, the rebuilt table, one
    // directory entry and 16 links of two bytes.
    GuestStackFrame frame(ctx, 520 + 2 * pak::kPageBytes + kEntryBytes + 2 * pak::kDirectorySize);
    std::uint32_t cache = frame.address();
    Walk walk{frame.address(520)};
    std::uint32_t rebuilt = walk.table + pak::kPageBytes;
    std::uint32_t entry = rebuilt + pak::kPageBytes;
    std::uint32_t next = entry + kEntryBytes;
    code = static_cast<std::int32_t>(record.call().u32(record.address()).u32(cache).call(pak_check_map_init));
    if (code != pak::kOk) return code;
    // `next` has room for 16 links, so the size from the record is held between 0 and 16.
    std::uint32_t entries = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(std::max(record.word(pak::kPfsDirectorySize), 0)), pak::kDirectorySize);
    std::uint32_t cleared = 0;
    // This pass writes directory blocks only. The page tables stay as they were, so the map and
    // both cached tables remain valid until the rebuild below.
    for (std::uint32_t j = 0; j < entries; ++j) {
        if ((code = read_entry(record, j, entry)) != pak::kOk) return code;
        if (runtime::mem_u16(rdram, entry + pak::kEntryCompany) == 0 &&
            runtime::mem_u32(rdram, entry + pak::kEntryGameCode) == 0) {
            continue;
        }
        bool damaged = chain_damaged(record, entry, cache, walk, code);
        // Must come before the test of `damaged`: after a failed read chain_damaged returns false,
        // which says nothing about the entry.
        if (code != pak::kOk) return code;
        if (!damaged) continue;
        if ((code = clear_entry(record, j, entry)) != pak::kOk) return code;
        ++cleared;
    }
    auto first_data_page = static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage));
    for (std::uint32_t j = 0; j < entries; ++j) {
        if ((code = read_entry(record, j, entry)) != pak::kOk) return code;
        std::uint16_t first = runtime::mem_u16(rdram, entry + pak::kEntryFirstPage);
        bool note = runtime::mem_u16(rdram, entry + pak::kEntryCompany) != 0 &&
                    runtime::mem_u32(rdram, entry + pak::kEntryGameCode) != 0 && first >= first_data_page;
        // 0 stands for no chain: it lies below the first data page, so rebuild_table never follows
        // it.
        runtime::write_u16(rdram, next + 2 * j, note ? first : 0);
    }
    for (std::uint32_t bank = 0; bank < record.banks(); ++bank) {
        if ((code = rebuild_table(record, bank, next, entries, walk.table, rebuilt)) != pak::kOk) return code;
    }
    std::int32_t status = record.status();
    // The bit describes this run alone, so a check that clears nothing removes it.
    status = cleared > 0 ? status | pak::kStatusRepaired : status & ~pak::kStatusRepaired;
    runtime::write_u32(rdram, record.address() + pak::kPfsStatus, static_cast<std::uint32_t>(status));
    return pak::kOk;
}

bool id_checksums_match(const PakRecord& record, std::uint32_t id) {
    GuestStackFrame sums(record.ctx(), 8);
    record.call().u32(id).u32(sums.address()).u32(sums.address(2)).call(pak_id_checksum);
    return runtime::mem_u16(record.rdram(), sums.address()) ==
               runtime::mem_u16(record.rdram(), id + pak::kIdChecksum) &&
           runtime::mem_u16(record.rdram(), sums.address(2)) ==
               runtime::mem_u16(record.rdram(), id + pak::kIdInvertedChecksum);
}

void set_status_bits(const PakRecord& record, std::int32_t bits) {
    runtime::write_u32(record.rdram(), record.address() + pak::kPfsStatus,
                       static_cast<std::uint32_t>(record.status() | bits));
}

// The steps build on each other: the ID block must be accepted before adopt_id sets the geometry,
// and check_volume finds the directory and tables through that geometry.
std::int32_t open_volume(const PakRecord& record) {
    std::uint8_t* rdram = record.rdram();
    if (std::int32_t code = static_cast<std::int32_t>(record.call().u32(record.address()).call(pak_ram_area_check));
        code != pak::kOk) {
        return code;
    }
    if (std::int32_t code = record.select_bank(0); code != pak::kOk) return code;
    GuestStackFrame frame(record.ctx(), 2 * pak::kBlockBytes);
    std::uint32_t id = frame.address();
    std::uint32_t rebuilt = frame.address(pak::kBlockBytes);
    if (std::int32_t code = record.read_block(pak::kIdBlock, id); code != pak::kOk) return code;
    if (!id_checksums_match(record, id)) {
        std::int32_t code =
            static_cast<std::int32_t>(record.call().u32(record.address()).u32(id).call(pak_id_check_backups));
        if (code != pak::kOk) {
            set_status_bits(record, pak::kStatusIdDamaged);
            return code;
        }
    }
    if ((runtime::mem_u16(rdram, id + pak::kIdDeviceId) & pak::kDeviceHasRam) == 0) {
        std::int32_t code =
            static_cast<std::int32_t>(record.call().u32(record.address()).u32(id).u32(rebuilt).call(pak_id_repair));
        if (code != pak::kOk) return code;
        id = rebuilt;
        // The rebuilt block has to pass the same test; if it also lacks the RAM bit, the pak is
        // refused.
        if ((runtime::mem_u16(rdram, id + pak::kIdDeviceId) & pak::kDeviceHasRam) == 0) return pak::kNotAPak;
    }
    record.adopt_id(id);
    if (std::int32_t code = record.read_block(pak::kBlock7, record.address() + pak::kPfsBlock7); code != pak::kOk) {
        return code;
    }
    std::int32_t code = check_volume(record);
    // Set whatever the check returned, and after it, since check_volume rewrites the status word.
    // The bits are added to the current status, so kStatusRepaired survives.
    set_status_bits(record, pak::kStatusOpen);
    return code;
}

}  // namespace

void pak_fs_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t pfs = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t channel = runtime::arg_u32(rdram, ctx, 2);
    si_lock_take(rdram, ctx);
    auto code = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(queue).u32(channel).call(pak_status_get));
    // Given back before the code is tested, so both ways out leave the lock free.
    si_lock_give(rdram, ctx);
    if (code != pak::kOk) {
        runtime::return_s32(ctx, code);
        return;
    }
    // Queue and channel must be in the record before open_volume, whose transfers read them from
    // there. After a failed status request the record is left untouched.
    runtime::write_u32(rdram, pfs + pak::kPfsQueue, queue);
    runtime::write_u32(rdram, pfs + pak::kPfsStatus, 0);
    runtime::write_u32(rdram, pfs + pak::kPfsChannel, channel);
    runtime::return_s32(ctx, open_volume(PakRecord(rdram, ctx, pfs)));
}

void pak_fs_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, check_volume(PakRecord(rdram, ctx, runtime::arg_u32(rdram, ctx, 0))));
}

// Prepares the cache for count_links. The tables are read into a separate buffer, so the cache's
// own table stays unloaded and its bank byte says so.
void pak_check_map_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
    std::uint32_t cache = runtime::arg_u32(rdram, ctx, 1);
    runtime::fill_guest(rdram, cache + kCacheMap, 0, kMapBytes);
    runtime::write_u8(rdram, cache + kCacheBank, kNoBank);
    GuestStackFrame table(ctx, pak::kPageBytes);
    auto first_data_page = static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage));
    for (std::uint32_t bank = 0; bank < record.banks(); ++bank) {
        std::int32_t code = record.table(table.address(), false, bank);
        if (!usable_table_code(code)) {
            runtime::return_s32(ctx, code);
            return;
        }
        for (std::uint32_t page = record.first_data_page(bank); page < pak::kPagesPerBank; ++page) {
            std::uint16_t link = link_at(rdram, table.address(), page);
            // A link past a bank's last page reaches no page, so it is no one's link.
            if (link < first_data_page || pak::link_bank(link) == bank || pak::link_page(link) >= pak::kPagesPerBank) {
                continue;
            }
            std::uint32_t at = cache + kCacheMap + map_index(link);
            // Marks that this bank links into the group. If bank 0 holds link 0x0215, bit 0 of map
            // byte 69 is set, and count_links will search bank 0 for pages 20 to 23 of bank 2.
            runtime::write_u8(rdram, at, static_cast<std::uint8_t>(runtime::mem_u8(rdram, at) | 1u << (bank & 7)));
        }
    }
    runtime::return_s32(ctx, pak::kOk);
}

void pak_page_link_count(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
    // The two-byte link arrives in the upper half of its argument word: 0x02150000 means link
    // 0x0215.
    auto link = static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 1) >> 16);
    LinkCount links = count_links(record, link, runtime::arg_u32(rdram, ctx, 2));
    runtime::return_s32(ctx, links.code != pak::kOk ? links.code : links.hits);
}

namespace {

constexpr runtime::GuestFunctionRow kPakMountRows[] = {
    {routine::pak_fs_init, pak_fs_init, 0x208},
    {routine::pak_fs_check, pak_fs_check, 0x538},
    {routine::pak_check_map_init, pak_check_map_init, 0x2D8},
    {routine::pak_page_link_count, pak_page_link_count, 0x1A0},
};

}  // namespace

runtime::GuestFunctionRows pak_mount_rows() { return kPakMountRows; }

}  // namespace game
