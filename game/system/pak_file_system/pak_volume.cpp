// The Controller Pak volume as the file system sees it. The ID block (block 1, copied to
// blocks 3, 4 and 6) names the pak and its bank count and carries two checksums; a damaged
// one is mended from the first valid copy, and a block whose device id says "no RAM" is
// rebuilt after probing how many banks the pak really has. Each bank's page table is kept
// twice: a read falls back to the backup when the main copy's checksum fails and writes the
// backup back over it; a write always stores both copies. The last table read or written is
// cached, and the cache is dropped by every status request (a pak may have been swapped).
#include "game/system/pak_file_system/pak_volume.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace pak {

// The block number is cut to 16 bits before it enters the guest call, and the guest result comes
// back as a signed code, so a -1 stays negative for the comparisons with kOk.
std::int32_t PakRecord::read_block(std::uint32_t block, std::uint32_t destination) const {
    return static_cast<std::int32_t>(
        call().u32(queue()).s32(channel()).u32(block & 0xFFFF).u32(destination).call(pak_block_read));
}

// force travels as the fifth argument, the stack slot that pak_block_write reads. Writes to the ID
// block and its copies need 1 there; the scratch block, bank select and table writes below pass 0.
std::int32_t PakRecord::write_block(std::uint32_t block, std::uint32_t source, std::uint32_t force) const {
    return static_cast<std::int32_t>(
        call().u32(queue()).s32(channel()).u32(block & 0xFFFF).u32(source).u32(force).call(pak_block_write));
}

std::int32_t PakRecord::status_request() const {
    return static_cast<std::int32_t>(call().u32(queue()).s32(channel()).call(pak_status_get));
}

// Goes through pak_bank_select rather than writing the select block directly, because that routine
// also records the active bank in the pak record once the write succeeds.
std::int32_t PakRecord::select_bank(std::uint32_t bank) const {
    return static_cast<std::int32_t>(call().u32(pfs_).u32(bank).call(pak_bank_select));
}

// The ID blocks and the page tables are addressed with bank 0 active, so callers run this before
// touching them. When the record already says bank 0, no transfer is made and kOk is returned.
std::int32_t PakRecord::select_bank_zero_when_needed() const { return active_bank() != 0 ? select_bank(0) : kOk; }

std::int32_t PakRecord::table(std::uint32_t buffer, bool write, std::uint32_t bank) const {
    return static_cast<std::int32_t>(
        call().u32(pfs_).u32(buffer).u32(write ? 1 : 0).u32(bank).call(pak_table_read_write));
}

// Everything after the ID copy is layout derived from the bank count, so the two must change
// together. With 1 bank the first data page is 5, the backup tables start at block 16 and the
// directory at block 24; with 4 banks the values are 11, 40 and 72.
void PakRecord::adopt_id(std::uint32_t id) const {
    runtime::copy_guest_to_guest(rdram_, pfs_ + kPfsId, id, kBlockBytes);
    std::uint32_t banks = runtime::mem_u8(rdram_, id + kIdBanks);
    runtime::write_u32(rdram_, pfs_ + kPfsIdByte27, runtime::mem_u8(rdram_, id + kIdByte27));
    runtime::write_u32(rdram_, pfs_ + kPfsDirectorySize, kDirectorySize);
    runtime::write_u32(rdram_, pfs_ + kPfsTableBlock, kFirstTableBlock);
    runtime::write_u32(rdram_, pfs_ + kPfsFirstDataPage, 2 * banks + 3);
    runtime::write_u32(rdram_, pfs_ + kPfsBackupTableBlock, 8 * banks + 8);
    runtime::write_u32(rdram_, pfs_ + kPfsDirectoryBlock, 16 * banks + 8);
    runtime::write_u8(rdram_, pfs_ + kPfsBanks, static_cast<std::uint8_t>(banks));
}

}  // namespace pak

namespace {

using pak::PakRecord;

// Set in the first byte of each probe pattern next to the bank number. Bank numbers stop at 61
// (0x3D), so the two never overlap and bank 0 is marked with exactly 0x80.
constexpr std::uint32_t kProbeMark = 0x80;
constexpr std::uint32_t kMaxBanks = 62;

PakRecord record_of(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return PakRecord(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
}

bool blocks_differ(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t a, std::uint32_t b) {
    return GuestCall(rdram, ctx).u32(a).u32(b).u32(pak::kBlockBytes).call(block_compare) != 0;
}

// Both sums are kept modulo 65536, the width in which the ID block stores them.
struct IdChecksums {
    std::uint16_t sum;
    std::uint16_t inverted;
};

// Adds the halfwords that precede the stored checksum, once as they are and once complemented.
// Overflow is simply dropped: the two halfwords 0x0001 and 0xFFFF alone would give sum 0x0000 and
// inverted sum 0xFFFE.
IdChecksums id_checksums(const std::uint8_t* rdram, std::uint32_t id) {
    std::uint32_t sum = 0;
    std::uint32_t inverted = 0;
    for (std::uint32_t at = 0; at < pak::kIdChecksum; at += 2) {
        std::uint16_t word = runtime::mem_u16(rdram, id + at);
        sum += word;
        inverted += static_cast<std::uint16_t>(~word);
    }
    return {static_cast<std::uint16_t>(sum), static_cast<std::uint16_t>(inverted)};
}

// Both sums have to agree. A block of zeros shows why one is not enough: its plain sum matches the
// stored 0, but the complemented zeros add up to a nonzero value, so the block is rejected.
bool id_checksums_match(const std::uint8_t* rdram, std::uint32_t id) {
    IdChecksums sums = id_checksums(rdram, id);
    return sums.sum == runtime::mem_u16(rdram, id + pak::kIdChecksum) &&
           sums.inverted == runtime::mem_u16(rdram, id + pak::kIdInvertedChecksum);
}

// On success the buffer at `repaired` holds the rebuilt ID as it was written to the pak; the
// contents of `damaged` supply the fields that are carried over.
std::int32_t id_repair(const PakRecord& record, std::uint32_t damaged, std::uint32_t repaired) {
    return static_cast<std::int32_t>(
        record.call().u32(record.address()).u32(damaged).u32(repaired).call(pak_id_repair));
}

// Writes a marked, inverted pattern to block 0 of each bank in turn until a write does not
// read back, or a write to a later bank shows up in bank 0 (the pak has fewer banks than
// that); returns the number of banks found, or a transfer code through `code`.
std::uint32_t probe_banks(const PakRecord& record, std::int32_t& code) {
    // A return of 0 is ambiguous by itself: it means either no working bank or a failed transfer,
    // so the caller has to look at `code` first. Whichever bank was selected last stays active on
    // return.
    std::uint8_t* rdram = record.rdram();
    GuestStackFrame frame(record.ctx(), 2 * pak::kBlockBytes);
    std::uint32_t written = frame.address();
    std::uint32_t read_back = frame.address(pak::kBlockBytes);
    std::uint32_t bank = 0;
    for (; bank < kMaxBanks; ++bank) {
        if ((code = record.select_bank(bank)) != pak::kOk) return 0;
        if ((code = record.read_block(pak::kScratchBlock, written)) != pak::kOk) return 0;
        runtime::write_u8(rdram, written, static_cast<std::uint8_t>(bank | kProbeMark));
        for (std::uint32_t i = 1; i < pak::kBlockBytes; ++i) {
            // Inverting what was just read guarantees that these bytes differ from the block's
            // present contents, so a write that has no effect shows up as a mismatch on reading
            // back.
            runtime::write_u8(rdram, written + i, static_cast<std::uint8_t>(~runtime::mem_u8(rdram, written + i)));
        }
        if ((code = record.write_block(pak::kScratchBlock, written, 0)) != pak::kOk) return 0;
        if ((code = record.read_block(pak::kScratchBlock, read_back)) != pak::kOk) return 0;
        // Leaving the loop here returns the number of banks that passed before this one, which is
        // 0 when bank 0 itself does not hold the pattern.
        if (blocks_differ(rdram, record.ctx(), written, read_back)) break;
        // Catches a pak that ignores the upper bank numbers. With one real bank, the pass for bank
        // 1 writes 0x81 over the 0x80 of bank 0 and reads it back correctly; bank 0 then shows
        // 0x81 instead of 0x80, and the count ends at 1.
        if (bank > 0) {
            if ((code = record.select_bank(0)) != pak::kOk) return 0;
            if ((code = record.read_block(pak::kScratchBlock, written)) != pak::kOk) return 0;
            if (runtime::mem_u8(rdram, written) != kProbeMark) break;
        }
    }
    code = pak::kOk;
    return bank;
}

// `except` names the block the ID was read from, which needs no rewrite. Passing 0 excludes
// nothing, since block 0 is not in the list. The first failing write ends the loop, leaving the
// later copies as they were.
std::int32_t write_id_everywhere(const PakRecord& record, std::uint32_t id, std::uint32_t except) {
    for (std::uint32_t block : {pak::kIdBlock, pak::kIdCopyBlocks[0], pak::kIdCopyBlocks[1], pak::kIdCopyBlocks[2]}) {
        if (block == except) continue;
        if (std::int32_t code = record.write_block(block, id, 1); code != pak::kOk) return code;
    }
    return pak::kOk;
}

// With a `code` pointer the transfer stops at the first failure and stores it; on success *code is
// left untouched, so it must hold kOk beforehand. With a null pointer failures are ignored and the
// remaining blocks are still attempted.
void table_blocks(const PakRecord& record, std::uint32_t first_block, std::uint32_t table, std::uint32_t bank,
                  bool write, std::int32_t* code) {
    for (std::uint32_t j = 0; j < pak::kBlocksPerPage; ++j) {
        // The tables of successive banks lie one page apart, so the bank number moves the start by
        // whole pages.
        std::uint32_t block = first_block + pak::kBlocksPerPage * bank + j;
        std::uint32_t data = table + pak::kBlockBytes * j;
        std::int32_t result = write ? record.write_block(block, data, 0) : record.read_block(block, data);
        if (code != nullptr && result != pak::kOk) {
            *code = result;
            return;
        }
    }
}

// Sums the table from the entry of the bank's first data page to the end of the 256 bytes, at two
// bytes per entry. An offset of 5 sums 246 bytes starting at byte 10. Byte 1, where the result is
// stored, stays outside the sum for any offset of 1 or more.
std::uint8_t table_sum(const PakRecord& record, std::uint32_t table, std::uint32_t bank) {
    auto offset = static_cast<std::int32_t>(record.first_data_page(bank));
    return static_cast<std::uint8_t>(
        pak_byte_sum_of(record.rdram(), table + 2 * static_cast<std::uint32_t>(offset), 256 - 2 * offset));
}

}  // namespace

// The sum is cut to 16 bits, and a zero or negative count gives 0. table_sum narrows the result
// further to the 8 bits a page table stores.
std::uint16_t pak_byte_sum_of(const std::uint8_t* rdram, std::uint32_t bytes, std::int32_t count) {
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) sum += runtime::mem_u8(rdram, bytes + static_cast<std::uint32_t>(i));
    return static_cast<std::uint16_t>(sum);
}

// A bank is selected by writing a block filled with its number: bank 3 sends 32 bytes of 3. Only
// the low 8 bits of the argument count.
void pak_bank_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    auto bank = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    GuestStackFrame buffer(ctx, pak::kBlockBytes);
    runtime::fill_guest(rdram, buffer.address(), bank, pak::kBlockBytes);
    std::int32_t code = record.write_block(pak::kBankSelectBlock, buffer.address(), 0);
    // Updated only after a successful write, because select_bank_zero_when_needed relies on this
    // byte to skip transfers.
    if (code == pak::kOk) runtime::write_u8(rdram, record.address() + pak::kPfsActiveBank, bank);
    runtime::return_s32(ctx, code);
}

// Tests that block 0 of bank 0 behaves as memory by writing the bytes 0 to 31 and reading them
// back. A mismatch gives kNotAPak; transfer failures return their own code.
void pak_ram_area_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    GuestStackFrame frame(ctx, 3 * pak::kBlockBytes);
    std::uint32_t saved = frame.address();
    std::uint32_t pattern = frame.address(pak::kBlockBytes);
    std::uint32_t read_back = frame.address(2 * pak::kBlockBytes);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    std::int32_t code = record.select_bank(0);
    if (code != pak::kOk) return finish(code);
    if ((code = record.read_block(pak::kScratchBlock, saved)) != pak::kOk) return finish(code);
    for (std::uint32_t i = 0; i < pak::kBlockBytes; ++i)
        runtime::write_u8(rdram, pattern + i, static_cast<std::uint8_t>(i));
    if ((code = record.write_block(pak::kScratchBlock, pattern, 0)) != pak::kOk) return finish(code);
    if ((code = record.read_block(pak::kScratchBlock, read_back)) != pak::kOk) return finish(code);
    if (blocks_differ(rdram, ctx, pattern, read_back)) return finish(pak::kNotAPak);
    // Puts the block's earlier contents back; a failure of that write becomes the result of the
    // whole check.
    finish(record.write_block(pak::kScratchBlock, saved, 0));
}

// Only computes: the two sums go to the halfwords addressed by the second and third arguments,
// nothing is compared, and the result is always 0.
void pak_id_checksum(std::uint8_t* rdram, GuestCpuContext* ctx) {
    IdChecksums sums = id_checksums(rdram, runtime::arg_u32(rdram, ctx, 0));
    runtime::write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), sums.sum);
    runtime::write_u16(rdram, runtime::arg_u32(rdram, ctx, 2), sums.inverted);
    runtime::return_s32(ctx, 0);
}

// Tells whether the inserted pak is still the one whose ID the record holds. A new-pak code from a
// transfer is retried once, so that the ID comparison decides; a second one in a row is returned
// as it is.
void pak_id_verify(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    if (record.active_bank() != 0) {
        std::int32_t code = record.select_bank(0);
        if (code == pak::kNewPak) code = record.select_bank(0);
        if (code != pak::kOk) return finish(code);
    }
    GuestStackFrame id(ctx, pak::kBlockBytes);
    std::int32_t code = record.read_block(pak::kIdBlock, id.address());
    if (code == pak::kNewPak) code = record.read_block(pak::kIdBlock, id.address());
    if (code != pak::kOk) return finish(code);
    finish(blocks_differ(rdram, ctx, id.address(), record.address() + pak::kPfsId) ? pak::kNewPak : pak::kOk);
}

// The caller's buffer is also an output. On success it holds the valid copy, which pak_id_reload
// goes on to use; on kIdUnrecoverable it holds the last copy read, which pak_id_reload passes on
// to the repair.
void pak_id_check_backups(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t buffer = runtime::arg_u32(rdram, ctx, 1);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    std::int32_t code = record.select_bank_zero_when_needed();
    if (code != pak::kOk) return finish(code);
    // 0 can stand for "none found" because no ID copy lives in block 0.
    std::uint32_t found = 0;
    for (std::uint32_t block : pak::kIdCopyBlocks) {
        // A failed transfer ends the search at once; only a copy that was read but has wrong
        // checksums leads on to the next one.
        if ((code = record.read_block(block, buffer)) != pak::kOk) return finish(code);
        if (id_checksums_match(rdram, buffer)) {
            found = block;
            break;
        }
    }
    if (found == 0) return finish(pak::kIdUnrecoverable);
    finish(write_id_everywhere(record, buffer, found));
}

// Builds a new ID in the third argument's buffer, keeping 16 identity bytes, the device id apart
// from its low bit, and byte 27 from the old one. The bank count comes from probing the pak, not
// from the old ID.
void pak_id_repair(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t damaged = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t repaired = runtime::arg_u32(rdram, ctx, 2);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    runtime::write_u32(rdram, repaired + pak::kIdRepairedMark, 0xFFFFFFFFu);
    // The count register's current value gives the rebuilt ID a number that varies from one repair
    // to the next.
    runtime::write_u32(rdram, repaired + pak::kIdRandom, GuestCall(rdram, ctx).call(os::kGetCount));
    runtime::copy_guest_to_guest(rdram, repaired + pak::kIdIdentity, damaged + pak::kIdIdentity, 16);
    std::int32_t code = record.select_bank_zero_when_needed();
    if (code != pak::kOk) return finish(code);
    std::uint32_t banks = probe_banks(record, code);
    if (code != pak::kOk) return finish(code);
    // The probe can end with a later bank active, and the ID blocks written below belong to bank
    // 0.
    if ((code = record.select_bank_zero_when_needed()) != pak::kOk) return finish(code);
    // The old device id and byte 27 are both read before those fields are written, because
    // pak_id_reload can pass one buffer as both damaged and repaired. The low bit is cleared and
    // then set again only if the probe found at least one bank.
    std::uint16_t device_id = runtime::mem_u16(rdram, damaged + pak::kIdDeviceId) & 0xFFFE;
    if (banks > 0) device_id |= pak::kDeviceHasRam;
    std::uint8_t byte27 = runtime::mem_u8(rdram, damaged + pak::kIdByte27);
    runtime::write_u16(rdram, repaired + pak::kIdDeviceId, device_id);
    runtime::write_u8(rdram, repaired + pak::kIdBanks, static_cast<std::uint8_t>(banks));
    runtime::write_u8(rdram, repaired + pak::kIdByte27, byte27);
    // Must follow the writes to the ID fields above, since the sums cover the halfwords in front
    // of the checksum.
    IdChecksums sums = id_checksums(rdram, repaired);
    runtime::write_u16(rdram, repaired + pak::kIdChecksum, sums.sum);
    runtime::write_u16(rdram, repaired + pak::kIdInvertedChecksum, sums.inverted);
    if ((code = write_id_everywhere(record, repaired, 0)) != pak::kOk) return finish(code);
    // Reading block 1 back confirms that the pak kept the new ID; a difference is reported as
    // kNotAPak even though the writes themselves returned kOk.
    GuestStackFrame read_back(ctx, pak::kBlockBytes);
    if ((code = record.read_block(pak::kIdBlock, read_back.address())) != pak::kOk) return finish(code);
    finish(blocks_differ(rdram, ctx, read_back.address(), repaired) ? pak::kNotAPak : pak::kOk);
}

// Reads the ID, falls back to its copies, then to a rebuild, and finally insists on the has-RAM
// bit. `chosen` follows whichever buffer holds the usable ID: `read` for the block itself or a
// recovered copy, `rebuilt` after a repair.
void pak_id_reload(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    std::int32_t code = record.select_bank_zero_when_needed();
    if (code != pak::kOk) return finish(code);
    GuestStackFrame frame(ctx, 2 * pak::kBlockBytes);
    std::uint32_t read = frame.address();
    std::uint32_t rebuilt = frame.address(pak::kBlockBytes);
    if ((code = record.read_block(pak::kIdBlock, read)) != pak::kOk) return finish(code);
    std::uint32_t chosen = read;
    if (!id_checksums_match(rdram, read)) {
        code =
            static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(record.address()).u32(read).call(pak_id_check_backups));
        if (code == pak::kIdUnrecoverable) {
            if ((code = id_repair(record, read, rebuilt)) != pak::kOk) return finish(code);
            chosen = rebuilt;
        } else if (code != pak::kOk) {
            return finish(code);
        }
    }
    // Applies to a recovered or rebuilt ID as well as to an intact one. The repair probes the
    // banks, so if the bit is still clear afterwards no bank was found and the pak is refused.
    if ((runtime::mem_u16(rdram, chosen + pak::kIdDeviceId) & pak::kDeviceHasRam) == 0) {
        if ((code = id_repair(record, chosen, rebuilt)) != pak::kOk) return finish(code);
        if ((runtime::mem_u16(rdram, rebuilt + pak::kIdDeviceId) & pak::kDeviceHasRam) == 0) {
            return finish(pak::kNotAPak);
        }
        chosen = rebuilt;
    }
    // Adopted only after all the checks, so an earlier failure leaves the record's previous ID and
    // layout in place. If the block 7 read below fails, the new ID has already been taken over.
    record.adopt_id(chosen);
    finish(record.read_block(pak::kBlock7, record.address() + pak::kPfsBlock7));
}

// The second argument is the 256-byte table buffer, the third is nonzero for a write and the
// fourth is the bank; the last two count only by their low byte.
void pak_table_read_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    PakRecord record = record_of(rdram, ctx);
    std::uint32_t table = runtime::arg_u32(rdram, ctx, 1);
    bool write = (runtime::arg_u32(rdram, ctx, 2) & 0xFF) != 0;
    std::uint32_t bank = runtime::arg_u32(rdram, ctx, 3) & 0xFF;
    auto finish = [ctx](std::int32_t code) { runtime::return_s32(ctx, code); };
    // A hit needs both the bank and the channel to match and is answered without any serial
    // transfer. Writes never take this path, because they have to reach the pak.
    if (!write && bank == runtime::mem_u8(rdram, g_pak_table_cache_bank.address) &&
        runtime::mem_s32(rdram, g_pak_table_cache_channel.address) == record.channel()) {
        runtime::copy_guest_to_guest(rdram, table, g_pak_table_cache.address, pak::kPageBytes);
        return finish(pak::kOk);
    }
    std::int32_t code = record.select_bank_zero_when_needed();
    if (code != pak::kOk) return finish(code);
    auto main_table = static_cast<std::uint32_t>(record.word(pak::kPfsTableBlock));
    auto backup_table = static_cast<std::uint32_t>(record.word(pak::kPfsBackupTableBlock));
    if (write) {
        // The checksum goes into byte 1 of the caller's own buffer before the blocks are sent, so
        // both copies on the pak carry it.
        runtime::write_u8(rdram, table + 1, table_sum(record, table, bank));
        for (std::uint32_t j = 0; j < pak::kBlocksPerPage; ++j) {
            std::uint32_t data = table + pak::kBlockBytes * j;
            // Only the backup's write decides: the main copy can be rebuilt from it.
            record.write_block(main_table + pak::kBlocksPerPage * bank + j, data, 0);
            code = record.write_block(backup_table + pak::kBlocksPerPage * bank + j, data, 0);
            if (code != pak::kOk) return finish(code);
        }
    } else {
        table_blocks(record, main_table, table, bank, false, &code);
        // A main copy that cannot be transferred is reported directly; the backup is consulted
        // only when the main copy was read but its checksum is wrong.
        if (code != pak::kOk) return finish(code);
        if (table_sum(record, table, bank) != runtime::mem_u8(rdram, table + 1)) {
            // A backup block that cannot be read leaves nothing trustworthy to judge the
            // table by, so its failure is reported rather than a damaged table.
            table_blocks(record, backup_table, table, bank, false, &code);
            if (code != pak::kOk) return finish(code);
            if (table_sum(record, table, bank) != runtime::mem_u8(rdram, table + 1)) return finish(pak::kInconsistent);
            // The table in memory has already passed its checksum, so failures while restoring the
            // main copy are ignored and do not spoil the read.
            table_blocks(record, main_table, table, bank, true, nullptr);
        }
    }
    // Reached by successful reads and writes alike, so a read that follows a write of the same
    // bank and channel is served from the table just written. Bank, channel and contents must be
    // updated together, since a hit is judged by the first two alone.
    runtime::write_u8(rdram, g_pak_table_cache_bank.address, static_cast<std::uint8_t>(bank));
    runtime::copy_guest_to_guest(rdram, g_pak_table_cache.address, table, pak::kPageBytes);
    runtime::write_u32(rdram, g_pak_table_cache_channel.address, static_cast<std::uint32_t>(record.channel()));
    finish(pak::kOk);
}

// Guest entry to the same sum that table_sum uses; the count is taken as signed, so a negative one
// yields 0.
void pak_byte_sum(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, pak_byte_sum_of(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1)));
}

namespace {

// Ties each guest routine to the function above that carries it out; the static helpers are absent
// because they are called only from this code.
constexpr runtime::GuestFunctionRow kPakVolumeRows[] = {
    {routine::pak_ram_area_check, pak_ram_area_check, 0x108},
    {routine::pak_bank_select, pak_bank_select, 0x80},
    {routine::pak_byte_sum, pak_byte_sum, 0x74},
    {routine::pak_id_checksum, pak_id_checksum, 0xFC},
    {routine::pak_id_repair, pak_id_repair, 0x350},
    {routine::pak_id_check_backups, pak_id_check_backups, 0x164},
    {routine::pak_id_reload, pak_id_reload, 0x1AC},
    {routine::pak_id_verify, pak_id_verify, 0xD4},
    {routine::pak_table_read_write, pak_table_read_write, 0x2DC},
};

}  // namespace

// The table has static storage, so the rows stay valid for the whole run of the program.
runtime::GuestFunctionRows pak_volume_rows() { return kPakVolumeRows; }

}  // namespace game
