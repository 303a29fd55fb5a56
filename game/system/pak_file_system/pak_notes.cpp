// The note operations of the Controller Pak file system. A note's directory entry names its
// first page; each page's entry in its bank's page table names the next one, and the last
// page holds the end mark. Creation claims free pages and writes the page tables before the
// directory entry, so an interrupted creation leaves only unreached pages, which the next
// consistency check frees; deletion frees the chain and then clears the entry.
//
// The chains come from the pak, so every walk here is bounded: no note can have more pages
// than the volume, and a link that is neither a data page of the volume nor the end mark
// ends the walk with code 3 before anything else is written. Without that, a chain that
// loops would hang a walk, and one that runs into a free page would let a deletion free
// reserved table entries and other notes' pages.
#include "game/system/pak_file_system/pak_notes.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using pak::PakRecord;

constexpr std::uint32_t kEntryBytes = 32;
// Stands for "no table loaded yet". It matches the bank of no usable link, so the first page
// followed makes pak_file_state and pak_next_page load a table before they read an entry from the
// stack buffer.
constexpr std::uint8_t kNoTableBank = 0xFF;
// pak_file_find stores this in the caller's note number when nothing matches, and pak_pages_claim
// stores it as the first page when a bank has no free page. Real indexes and pages are zero or
// more, so -1 cannot be mistaken for one.
constexpr std::int32_t kNoNote = -1;

PakRecord record_of(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return PakRecord(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
}

// A page table is an array of 16-bit links indexed by page, so the entry of page 10 lies at byte
// 20. Neither this nor set_link checks the page: callers keep it below kPagesPerBank, or the
// access leaves the table buffer.
std::uint16_t link_at(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t page) {
    return runtime::mem_u16(rdram, table + 2 * page);
}
void set_link(std::uint8_t* rdram, std::uint32_t table, std::uint32_t page, std::uint16_t link) {
    runtime::write_u16(rdram, table + 2 * page, link);
}

std::int32_t verify_id(const PakRecord& record) {
    return static_cast<std::int32_t>(record.call().u32(record.address()).call(pak_id_verify));
}

// Entries take one block each. The index must already lie in 0 to kPfsDirectorySize - 1:
// pak_file_state and pak_file_read_write test the caller's number, and the one from pak_file_find
// is in range by its loop.
std::uint32_t directory_block(const PakRecord& record, std::int32_t note) {
    return static_cast<std::uint32_t>(record.word(pak::kPfsDirectoryBlock) + note);
}

bool bytes_differ(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (runtime::mem_u8(rdram, a + i) != runtime::mem_u8(rdram, b + i)) return true;
    }
    return false;
}

// One zero code is enough to make the entry no note. A created note has both codes nonzero,
// because pak_file_create refuses a zero in either, and a deleted note has its whole entry
// cleared.
bool codes_are_zero(const std::uint8_t* rdram, std::uint32_t entry) {
    return runtime::mem_u16(rdram, entry + pak::kEntryCompany) == 0 ||
           runtime::mem_u32(rdram, entry + pak::kEntryGameCode) == 0;
}

std::int32_t find_note(const PakRecord& record, std::uint32_t company, std::uint32_t game_code, std::uint32_t name,
                       std::uint32_t extension, std::uint32_t note) {
    return static_cast<std::int32_t>(record.call()
                                         .u32(record.address())
                                         .u32(company)
                                         .u32(game_code)
                                         .u32(name)
                                         .u32(extension)
                                         .u32(note)
                                         .call(pak_file_find));
}

std::int32_t free_bytes(const PakRecord& record, std::uint32_t count) {
    return static_cast<std::int32_t>(record.call().u32(record.address()).u32(count).call(pak_free_bytes));
}

std::int32_t next_page(const PakRecord& record, std::uint32_t bank_byte, std::uint32_t table, std::uint32_t cur) {
    return static_cast<std::int32_t>(
        record.call().u32(record.address()).u32(bank_byte).u32(table).u32(cur).call(pak_next_page));
}

// Claims `pages` free pages bank by bank, chains them and writes the page tables; the first
// page through `first`. 3 when the pages run out.
std::int32_t claim_chain(const PakRecord& record, std::int32_t pages, std::uint16_t& first) {
    // Two tables are held at once, because a bank's last claimed page cannot be linked until a
    // later bank yields a page. Say 5 pages are wanted and bank 0 has 3 free: its table waits in
    // `previous` with 2 pages to go, bank 1's first claimed page is linked into entry
    // previous_last, bank 0 is written, and then bank 1 with the end mark.
    std::uint8_t* rdram = record.rdram();
    GuestStackFrame frame(record.ctx(), 2 * pak::kPageBytes + 16);
    std::uint32_t table = frame.address();
    std::uint32_t previous = frame.address(pak::kPageBytes);
    std::uint32_t start = frame.address(2 * pak::kPageBytes);
    std::uint32_t claimed = start + 4;
    std::uint32_t last = start + 8;
    bool have_first = false;
    std::uint32_t previous_bank = 0;
    std::uint32_t previous_last = 0;
    std::int32_t start_page = kNoNote;
    for (std::uint32_t bank = 0; pages > 0 && bank < record.banks(); ++bank) {
        if (std::int32_t code = record.table(table, false, bank); code != pak::kOk) return code;
        runtime::write_u32(rdram, start, static_cast<std::uint32_t>(kNoNote));
        record.call()
            .u32(record.address())
            .u32(table)
            .s32(pages)
            .u32(start)
            .u32(bank)
            .u32(claimed)
            .u32(last)
            .call(pak_pages_claim);
        start_page = runtime::mem_s32(rdram, start);
        // A bank without a free page leaves `claimed` and `last` unwritten, so they must not be
        // read. A table waiting in `previous` stays there and is linked to whichever later bank
        // has room.
        if (start_page == kNoNote) continue;
        std::uint16_t link = pak::make_link(bank, static_cast<std::uint32_t>(start_page));
        if (!have_first) {
            first = link;
            have_first = true;
        } else {
            // Fills the entry that pak_pages_claim left free, and only now writes that table. If
            // no later bank has a free page, the waiting table is never written and its claims
            // vanish with the stack frame.
            set_link(rdram, previous, previous_last, link);
            if (std::int32_t code = record.table(previous, true, previous_bank); code != pak::kOk) return code;
        }
        std::int32_t got = runtime::mem_s32(rdram, claimed);
        // Getting fewer pages than wanted means the bank is used up and its last page has no link
        // yet. The table is copied aside because the next pass reads another bank into `table`.
        if (pages > got) {
            GuestCall(rdram, record.ctx()).u32(table).u32(previous).u32(pak::kPageBytes).call(block_copy);
            previous_bank = bank;
            previous_last = runtime::mem_u32(rdram, last);
            pages -= got;
        } else {
            pages = 0;
            if (std::int32_t code = record.table(table, true, bank); code != pak::kOk) return code;
        }
    }
    // Pages still missing after the last bank give kInconsistent. The start_page test gives the
    // same code to a call that wants no pages, where the loop never runs.
    return pages > 0 || start_page == kNoNote ? pak::kInconsistent : pak::kOk;
}

}  // namespace

// Scans from entry 0 and stops at the first match, so of several matching notes the lowest index
// wins. kInvalid is returned both when the volume is not open and when nothing matches, but only
// the second case stores kNoNote. After a failed block read `note` is left untouched.
void pak_file_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t company = runtime::arg_u32(rdram, ctx, 1) & 0xFFFF;
    std::uint32_t game_code = runtime::arg_u32(rdram, ctx, 2);
    std::uint32_t name = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t extension = runtime::arg_u32(rdram, ctx, 4);
    std::uint32_t note = runtime::arg_u32(rdram, ctx, 5);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (!record.is_open()) return finish(pak::kInvalid);
    if (std::int32_t code = verify_id(record); code != pak::kOk) return finish(code);
    GuestStackFrame entry(ctx, kEntryBytes);
    for (std::int32_t j = 0; j < record.word(pak::kPfsDirectorySize); ++j) {
        if (std::int32_t code = record.read_block(directory_block(record, j), entry.address()); code != pak::kOk) {
            return finish(code);
        }
        record.status_request();
        // The two codes are compared even when they are zero. A search for 0 and 0 without name or
        // extension therefore finds the first cleared entry, which is how pak_file_create looks
        // for a free slot.
        if (runtime::mem_u16(rdram, entry.address() + pak::kEntryCompany) != company ||
            runtime::mem_u32(rdram, entry.address() + pak::kEntryGameCode) != game_code) {
            continue;
        }
        // An address of 0 leaves that field out of the comparison, so a caller can match on the
        // codes alone. Otherwise all 16 or 4 bytes count; there is no terminator that ends the
        // comparison early.
        bool differs = name != 0 && bytes_differ(rdram, name, entry.address() + pak::kEntryName, 16);
        if (!differs && extension != 0)
            differs = bytes_differ(rdram, extension, entry.address() + pak::kEntryExtension, 4);
        if (!differs) {
            runtime::write_u32(rdram, note, static_cast<std::uint32_t>(j));
            return finish(pak::kOk);
        }
    }
    runtime::write_u32(rdram, note, static_cast<std::uint32_t>(kNoNote));
    finish(pak::kInvalid);
}

// Walks the note's whole chain to measure it and fills `state` only after reaching the end mark,
// so a broken chain or a failed read leaves the caller's record as it was.
void pak_file_state(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::int32_t note = runtime::arg_s32(rdram, ctx, 1);
    std::uint32_t state = runtime::arg_u32(rdram, ctx, 2);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (note >= record.word(pak::kPfsDirectorySize) || note < 0 || !record.is_open()) return finish(pak::kInvalid);
    if (std::int32_t code = verify_id(record); code != pak::kOk) return finish(code);
    if (std::int32_t code = record.select_bank_zero_when_needed(); code != pak::kOk) return finish(code);
    GuestStackFrame frame(ctx, kEntryBytes + pak::kPageBytes);
    std::uint32_t entry = frame.address();
    std::uint32_t table = frame.address(kEntryBytes);
    if (std::int32_t code = record.read_block(directory_block(record, note), entry); code != pak::kOk) {
        return finish(code);
    }
    if (codes_are_zero(rdram, entry)) return finish(pak::kInvalid);
    std::uint16_t cur = runtime::mem_u16(rdram, entry + pak::kEntryFirstPage);
    std::uint32_t pages = 0;
    std::uint32_t table_bank = kNoTableBank;
    // The end mark is smaller than the first data page, so it ends the loop together with the
    // other low values, and the test after the loop tells them apart. The budget is compared
    // before the page is counted: a chain may use it up exactly, but one more data link means the
    // chain repeats itself.
    while (cur >= static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage))) {
        if (!record.is_data_page(cur) || pages == record.page_budget()) return finish(pak::kInconsistent);
        // Links within one bank are followed in the buffer; the pak is read again only when the
        // chain enters another bank.
        if (pak::link_bank(cur) != table_bank) {
            table_bank = pak::link_bank(cur);
            if (std::int32_t code = record.table(table, false, table_bank); code != pak::kOk) return finish(code);
        }
        ++pages;
        cur = link_at(rdram, table, pak::link_page(cur));
    }
    if (cur != pak::kEndOfNote) return finish(pak::kInconsistent);
    // The size is counted in whole pages, since the entry does not hold the length asked for at
    // creation. A note created with 300 bytes takes 2 pages and reports 512.
    runtime::write_u32(rdram, state + pak::kStateSize, pages * pak::kPageBytes);
    runtime::write_u32(rdram, state + pak::kStateGameCode, runtime::mem_u32(rdram, entry + pak::kEntryGameCode));
    runtime::write_u16(rdram, state + pak::kStateCompany, runtime::mem_u16(rdram, entry + pak::kEntryCompany));
    GuestCall(rdram, ctx).u32(entry + pak::kEntryName).u32(state + pak::kStateName).u32(16).call(block_copy);
    GuestCall(rdram, ctx).u32(entry + pak::kEntryExtension).u32(state + pak::kStateExtension).u32(4).call(block_copy);
    finish(record.status_request());
}

void pak_free_bytes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t count = runtime::arg_u32(rdram, ctx, 1);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (!record.is_open()) return finish(pak::kInvalid);
    if (std::int32_t code = verify_id(record); code != pak::kOk) return finish(code);
    GuestStackFrame table(ctx, pak::kPageBytes);
    std::uint32_t free_pages = 0;
    for (std::uint32_t bank = 0; bank < record.banks(); ++bank) {
        if (std::int32_t code = record.table(table.address(), false, bank); code != pak::kOk) return finish(code);
        // Starting at first_data_page skips the reserved entries, which belong to no note.
        // Scattered free pages count like adjacent ones and all banks are added up, because
        // claim_chain can build a note from any of them.
        for (std::uint32_t page = record.first_data_page(bank); page < pak::kPagesPerBank; ++page) {
            if (link_at(rdram, table.address(), page) == pak::kFreePage) ++free_pages;
        }
    }
    runtime::write_u32(rdram, count, free_pages * pak::kPageBytes);
    finish(pak::kOk);
}

// Searches the directory twice, first for a note of the same identity and then for an empty entry,
// and claims pages only when both space and a slot are known. On success `note` holds the new
// index. If claiming fails, it still holds the index of the slot that was going to be used, so the
// returned code has to be looked at first.
void pak_file_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t company = runtime::arg_u32(rdram, ctx, 1) & 0xFFFF;
    std::uint32_t game_code = runtime::arg_u32(rdram, ctx, 2);
    std::uint32_t name = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t extension = runtime::arg_u32(rdram, ctx, 4);
    std::int32_t size = runtime::arg_s32(rdram, ctx, 5);
    std::uint32_t note = runtime::arg_u32(rdram, ctx, 6);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (company == 0 || game_code == 0) return finish(pak::kInvalid);
    // Rounds up to whole pages: 0 gives 0, 1 and 256 give 1, 257 gives 2. The addition is unsigned
    // so that a size near the s32 maximum wraps instead of overflowing; the page count then comes
    // out negative, but the free-space test rejects such a size before the count is used.
    std::int32_t pages = static_cast<std::int32_t>(static_cast<std::uint32_t>(size) + 255u) / 256;
    std::int32_t code = find_note(record, company, game_code, name, extension, note);
    if (code != pak::kOk && code != pak::kInvalid) return finish(code);
    // A volume that is not open answers 5 without storing a note number.
    if (code == pak::kInvalid && !record.is_open()) return finish(pak::kInvalid);
    // Anything but kNoNote is the index of an existing note with the same codes, name and
    // extension, and `note` keeps that index for the caller.
    if (runtime::mem_s32(rdram, note) != kNoNote) return finish(pak::kNoteExists);
    GuestStackFrame frame(ctx, 8 + kEntryBytes);
    std::uint32_t free = frame.address();
    std::uint32_t entry = frame.address(8);
    if ((code = free_bytes(record, free)) != pak::kOk) return finish(code);
    // Tested before the page count, so an oversized request answers kNoSpace, while a zero or
    // negative size passes here and is refused as kInvalid by the next test.
    if (size > runtime::mem_s32(rdram, free)) return finish(pak::kNoSpace);
    if (pages <= 0) return finish(pak::kInvalid);
    code = find_note(record, 0, 0, 0, 0, note);
    if (code != pak::kOk && code != pak::kInvalid) return finish(code);
    std::int32_t index = runtime::mem_s32(rdram, note);
    if (index == kNoNote) return finish(pak::kDirectoryFull);
    std::uint16_t first = 0;
    if ((code = claim_chain(record, pages, first)) != pak::kOk) return finish(code);
    // The fields written from here through the two copies make up all 32 bytes (4 + 2 + 2 + 1 + 1
    // + 2 + 16 + 4), so the frame needs no clearing first. Status 0 leaves kEntryWritten clear,
    // which makes reads answer kNeverWritten until the first write.
    runtime::write_u32(rdram, entry + pak::kEntryGameCode, game_code);
    runtime::write_u16(rdram, entry + pak::kEntryCompany, static_cast<std::uint16_t>(company));
    runtime::write_u16(rdram, entry + pak::kEntryFirstPage, first);
    runtime::write_u8(rdram, entry + pak::kEntryStatus, 0);
    runtime::write_u8(rdram, entry + pak::kEntryReserved, 0);
    runtime::write_u16(rdram, entry + pak::kEntryUnused, 0);
    GuestCall(rdram, ctx).u32(name).u32(entry + pak::kEntryName).u32(16).call(block_copy);
    GuestCall(rdram, ctx).u32(extension).u32(entry + pak::kEntryExtension).u32(4).call(block_copy);
    finish(record.write_block(directory_block(record, index), entry, 0));
}

// Edits only the table in memory; claim_chain writes it to the pak. At least one page must be
// wanted, since the first free page is taken without looking at `pages`. Wanting 3 pages when only
// 10 and 12 are free links 10 to 12, reports 2 claimed with last page 12, and leaves entry 12
// marked free.
void pak_pages_claim(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t table = runtime::arg_u32(rdram, ctx, 1);
    std::int32_t pages = runtime::arg_s32(rdram, ctx, 2);
    std::uint32_t first = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t bank = runtime::arg_u32(rdram, ctx, 4) & 0xFF;
    std::uint32_t claimed_out = runtime::arg_u32(rdram, ctx, 5);
    std::uint32_t last_out = runtime::arg_u32(rdram, ctx, 6);
    runtime::return_s32(ctx, 0);
    std::uint32_t j = record.first_data_page(bank);
    while (j < pak::kPagesPerBank && link_at(rdram, table, j) != pak::kFreePage) ++j;
    if (j >= pak::kPagesPerBank) {
        runtime::write_u32(rdram, first, static_cast<std::uint32_t>(kNoNote));
        return;
    }
    runtime::write_u32(rdram, first, j);
    std::int32_t claimed = 1;
    std::uint32_t old = j++;
    for (; pages > claimed && j < pak::kPagesPerBank; ++j) {
        if (link_at(rdram, table, j) != pak::kFreePage) continue;
        set_link(rdram, table, old, pak::make_link(bank, j));
        old = j;
        ++claimed;
    }
    std::uint32_t last = 0;
    // Both tests are needed. The scan can also reach the end of the bank just as the last page
    // wanted is claimed; the chain is then complete and gets its end mark, and the `last` of 0 is
    // not used by claim_chain.
    if (j == pak::kPagesPerBank && claimed < pages) {
        last = old;  // stays free until the chain goes on in a later bank
    } else {
        set_link(rdram, table, old, pak::kEndOfNote);
    }
    runtime::write_u32(rdram, claimed_out, static_cast<std::uint32_t>(claimed));
    runtime::write_u32(rdram, last_out, last);
}

// Frees the run of pages that stays within one bank, in memory only; pak_file_delete reads and
// writes the table around it. For a chain of pages 20 and 21 followed by page 40 of another bank,
// entries 20 and 21 become free and the link to page 40 is handed back for the next call.
void pak_pages_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t table = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t page = runtime::arg_u32(rdram, ctx, 2) & 0xFF;
    std::uint32_t bank = runtime::arg_u32(rdram, ctx, 3) & 0xFF;
    std::uint32_t last = runtime::arg_u32(rdram, ctx, 4);
    runtime::return_s32(ctx, 0);
    std::uint16_t next = pak::make_link(bank, page);
    // Only this bank's data pages are freed; the link that leaves them is handed back.
    auto frees = [&record, bank](std::uint16_t link) {
        return pak::link_bank(link) == bank && pak::link_page(link) < pak::kPagesPerBank &&
               pak::link_page(link) >= record.first_data_page(bank);
    };
    while (frees(next)) {
        std::uint32_t old = pak::link_page(next);
        // The link has to be read before the entry is marked free, or the rest of the chain would
        // be lost.
        next = link_at(rdram, table, old);
        set_link(rdram, table, old, pak::kFreePage);
    }
    runtime::write_u16(rdram, last, next);
}

void pak_next_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t bank_byte = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t table = runtime::arg_u32(rdram, ctx, 2);
    std::uint32_t cur_link = runtime::arg_u32(rdram, ctx, 3);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    std::uint16_t cur = runtime::mem_u16(rdram, cur_link);
    // The bank byte and the table buffer belong together and are kept by the caller from one step
    // to the next, so a chain that stays in one bank costs a single table read.
    if (pak::link_bank(cur) != runtime::mem_u8(rdram, bank_byte)) {
        runtime::write_u8(rdram, bank_byte, pak::link_bank(cur));
        if (std::int32_t code = record.table(table, false, pak::link_bank(cur)); code != pak::kOk) return finish(code);
    }
    if (pak::link_page(cur) >= pak::kPagesPerBank) return finish(pak::kInconsistent);
    std::uint16_t next = link_at(rdram, table, pak::link_page(cur));
    // The new link is stored before it is checked. After a nonzero code `cur_link` may hold the
    // end mark or a bad link, so it must not be used as a page.
    runtime::write_u16(rdram, cur_link, next);
    if (next < static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage))) {
        // kInvalid marks a chain that ended normally and kInconsistent a damaged one. A read or
        // write that runs past the end of a note therefore returns kInvalid.
        return finish(next == pak::kEndOfNote ? pak::kInvalid : pak::kInconsistent);
    }
    // The comparison with the first data page bounds neither the bank nor the page number, so both
    // are checked before the link selects a bank or indexes a table.
    if (pak::link_bank(next) >= record.banks() || pak::link_page(next) == 0 ||
        pak::link_page(next) >= pak::kPagesPerBank) {
        return finish(pak::kInconsistent);
    }
    finish(pak::kOk);
}

void pak_file_delete(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t company = runtime::arg_u32(rdram, ctx, 1) & 0xFFFF;
    std::uint32_t game_code = runtime::arg_u32(rdram, ctx, 2);
    std::uint32_t name = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t extension = runtime::arg_u32(rdram, ctx, 4);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    // Without this test a search for zero codes would match a cleared directory entry and treat it
    // as the note to delete.
    if (company == 0 || game_code == 0) return finish(pak::kInvalid);
    GuestStackFrame frame(ctx, 8 + 8 + kEntryBytes + pak::kPageBytes);
    std::uint32_t note = frame.address();
    std::uint32_t last = frame.address(8);
    std::uint32_t entry = frame.address(16);
    std::uint32_t table = frame.address(16 + kEntryBytes);
    std::int32_t code = find_note(record, company, game_code, name, extension, note);
    if (code != pak::kOk) return finish(code);
    std::int32_t index = runtime::mem_s32(rdram, note);
    // The directory lies in bank 0, so that bank has to be selected before a directory block is
    // read.
    if ((code = record.select_bank_zero_when_needed()) != pak::kOk) return finish(code);
    if ((code = record.read_block(directory_block(record, index), entry)) != pak::kOk) return finish(code);
    std::uint16_t link = runtime::mem_u16(rdram, entry + pak::kEntryFirstPage);
    // A note whose first page is the end mark has no pages to free.
    for (std::uint32_t visited = 0; link != pak::kEndOfNote; ++visited) {
        // `visited` counts runs within a bank, not pages, as one pak_pages_release call frees a
        // whole run. Each link handed back is checked here before its table is read. On a bad link
        // the runs already freed stay freed and the directory entry stays in place.
        if (!record.is_data_page(link) || visited == record.page_budget()) return finish(pak::kInconsistent);
        std::uint32_t bank = pak::link_bank(link);
        if ((code = record.table(table, false, bank)) != pak::kOk) return finish(code);
        record.call()
            .u32(record.address())
            .u32(table)
            .u32(pak::link_page(link))
            .u32(bank)
            .u32(last)
            .call(pak_pages_release);
        if ((code = record.table(table, true, bank)) != pak::kOk) return finish(code);
        link = runtime::mem_u16(rdram, last);
    }
    // With both codes zero, codes_are_zero rejects the entry and the slot search in
    // pak_file_create can find it again.
    GuestCall(rdram, ctx).u32(entry).u32(kEntryBytes).call(routine::mem_clear);
    finish(record.write_block(directory_block(record, index), entry, 0));
}

// Transfers whole 32-byte blocks, so offset and length must be multiples of 32. Writing never
// extends a note: when the range passes its last page the call ends with kInvalid, and the blocks
// before that point have already been transferred.
void pak_file_read_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::int32_t note = runtime::arg_s32(rdram, ctx, 1);
    std::uint32_t direction = runtime::arg_u32(rdram, ctx, 2) & 0xFF;
    std::int32_t offset = runtime::arg_s32(rdram, ctx, 3);
    std::int32_t bytes = runtime::arg_s32(rdram, ctx, 4);
    std::uint32_t buffer = runtime::arg_u32(rdram, ctx, 5);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (note >= record.word(pak::kPfsDirectorySize) || note < 0 || bytes <= 0 || bytes % 32 != 0 || offset < 0 ||
        offset % 32 != 0 || !record.is_open()) {
        return finish(pak::kInvalid);
    }
    if (verify_id(record) == pak::kNewPak) return finish(pak::kNewPak);
    if (std::int32_t code = record.select_bank_zero_when_needed(); code != pak::kOk) return finish(code);
    GuestStackFrame frame(ctx, kEntryBytes + pak::kPageBytes + 8 + 8);
    std::uint32_t entry = frame.address();
    std::uint32_t table = frame.address(kEntryBytes);
    std::uint32_t table_bank = frame.address(kEntryBytes + pak::kPageBytes);
    std::uint32_t cur = table_bank + 8;
    if (std::int32_t code = record.read_block(directory_block(record, note), entry); code != pak::kOk) {
        return finish(code);
    }
    if (codes_are_zero(rdram, entry)) return finish(pak::kInvalid);
    std::uint16_t first = runtime::mem_u16(rdram, entry + pak::kEntryFirstPage);
    if (first < static_cast<std::uint32_t>(record.word(pak::kPfsFirstDataPage))) {
        return finish(first == pak::kEndOfNote ? pak::kInvalid : pak::kInconsistent);
    }
    if (pak::link_bank(first) >= record.banks() || pak::link_page(first) == 0 ||
        pak::link_page(first) >= pak::kPagesPerBank) {
        return finish(pak::kInconsistent);
    }
    bool written_before = (runtime::mem_u8(rdram, entry + pak::kEntryStatus) & pak::kEntryWritten) != 0;
    if (direction == 0 && !written_before) return finish(pak::kNeverWritten);
    runtime::write_u8(rdram, table_bank, kNoTableBank);
    runtime::write_u16(rdram, cur, first);
    std::uint32_t pages = 1;
    // `pages` starts at 1 for the first page, so a note that uses the whole budget can be walked
    // to its last page and only a further step gives kInconsistent. This is what stops a chain
    // that loops.
    auto advance = [&]() {
        std::int32_t code = next_page(record, table_bank, table, cur);
        if (code == pak::kOk && ++pages > record.page_budget()) code = pak::kInconsistent;
        return code;
    };
    std::uint32_t block = static_cast<std::uint32_t>(offset) / pak::kBlockBytes;
    // Skips whole pages by following links, as a page's place cannot be computed from the offset.
    // With 256-byte pages, offset 288 is block 9: one step along the chain, then block 1 of the
    // second page.
    for (; block >= pak::kBlocksPerPage; block -= pak::kBlocksPerPage) {
        if (std::int32_t code = advance(); code != pak::kOk) return finish(code);
    }
    std::uint32_t address = buffer;
    for (std::int32_t count = bytes / 32; count > 0; --count) {
        // The step to the next page waits until another block is really needed. Stepping right
        // after a page's last block would make a transfer that ends exactly at the end of the note
        // fail with kInvalid.
        if (block == pak::kBlocksPerPage) {
            if (std::int32_t code = advance(); code != pak::kOk) return finish(code);
            block = 0;
        }
        std::uint16_t link = runtime::mem_u16(rdram, cur);
        // Block numbers count from the start of the selected bank, and a note's pages can lie in
        // several banks, so the active bank is compared for every block.
        if (pak::link_bank(link) != record.active_bank()) {
            if (std::int32_t code = record.select_bank(pak::link_bank(link)); code != pak::kOk) return finish(code);
        }
        std::uint32_t block_number = (pak::link_page(link) * pak::kBlocksPerPage + block) & 0xFFFF;
        std::int32_t code =
            direction != 0 ? record.write_block(block_number, address, 0) : record.read_block(block_number, address);
        if (code != pak::kOk) return finish(code);
        address += pak::kBlockBytes;
        ++block;
    }
    // The flag is set only after all the data has been written, so a first write that fails midway
    // leaves the note answering kNeverWritten to reads. The loop may have ended in another bank,
    // hence the return to bank 0 before the directory block is written.
    if (direction == 1 && !written_before) {
        runtime::write_u8(rdram, entry + pak::kEntryStatus,
                          runtime::mem_u8(rdram, entry + pak::kEntryStatus) | pak::kEntryWritten);
        if (std::int32_t code = record.select_bank_zero_when_needed(); code != pak::kOk) return finish(code);
        if (std::int32_t code = record.write_block(directory_block(record, note), entry, 0); code != pak::kOk) {
            return finish(code);
        }
    }
    finish(record.status_request());
}

namespace {

// A routine added to this table also becomes part of what pak_note_rows returns. The array has
// static storage, so a view of it stays valid after that function returns.
constexpr runtime::GuestFunctionRow kPakNoteRows[] = {
    {routine::pak_file_find, pak_file_find, 0x1D0},     {routine::pak_file_state, pak_file_state, 0x1E0},
    {routine::pak_file_delete, pak_file_delete, 0x1D8}, {routine::pak_pages_release, pak_pages_release, 0x98},
    {routine::pak_file_create, pak_file_create, 0x334}, {routine::pak_pages_claim, pak_pages_claim, 0x14C},
    {routine::pak_next_page, pak_next_page, 0xD4},      {routine::pak_file_read_write, pak_file_read_write, 0x37C},
    {routine::pak_free_bytes, pak_free_bytes, 0x1A0},
};

}  // namespace

runtime::GuestFunctionRows pak_note_rows() { return kPakNoteRows; }

}  // namespace game
