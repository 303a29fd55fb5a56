#pragma once
// What the Controller Pak file system's routines share: the open-volume record OSPfs, the
// result codes, the ID block, page links and directory entries, and the small calls every
// routine makes on a volume (block transfers with the record's queue and channel, bank
// selection). Addresses are in 32-byte blocks; a page is 8 blocks.
#include <cstdint>

#include "runtime/base/guest_calling_convention.h"

namespace game::pak {

// OSPfs, 104 bytes, where the game puts it.
inline constexpr std::uint32_t kPfsStatus = 0x00;            // s32, bits below
inline constexpr std::uint32_t kPfsQueue = 0x04;             // guest queue of the SI event
inline constexpr std::uint32_t kPfsChannel = 0x08;           // s32
inline constexpr std::uint32_t kPfsId = 0x0C;                // 32 bytes, the ID block at mount
inline constexpr std::uint32_t kPfsBlock7 = 0x2C;            // 32 bytes
inline constexpr std::uint32_t kPfsIdByte27 = 0x4C;          // s32
inline constexpr std::uint32_t kPfsDirectorySize = 0x50;     // s32, 16
inline constexpr std::uint32_t kPfsTableBlock = 0x54;        // s32, 8
inline constexpr std::uint32_t kPfsBackupTableBlock = 0x58;  // s32, 8 + 8 * banks
inline constexpr std::uint32_t kPfsDirectoryBlock = 0x5C;    // s32, 8 + 16 * banks
inline constexpr std::uint32_t kPfsFirstDataPage = 0x60;     // s32, 3 + 2 * banks
inline constexpr std::uint32_t kPfsBanks = 0x64;             // u8
inline constexpr std::uint32_t kPfsActiveBank = 0x65;        // u8
inline constexpr std::uint32_t kPfsRecordBytes = 0x68;

inline constexpr std::int32_t kStatusOpen = 0x01;
inline constexpr std::int32_t kStatusRepaired = 0x02;
inline constexpr std::int32_t kStatusIdDamaged = 0x04;

// Result codes of every routine of the file system.
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNoPak = 1;
inline constexpr std::int32_t kNewPak = 2;
inline constexpr std::int32_t kInconsistent = 3;
inline constexpr std::int32_t kTransferFailed = 4;
inline constexpr std::int32_t kInvalid = 5;
inline constexpr std::int32_t kNeverWritten = 6;
inline constexpr std::int32_t kNoSpace = 7;
inline constexpr std::int32_t kDirectoryFull = 8;
inline constexpr std::int32_t kNoteExists = 9;
inline constexpr std::int32_t kIdUnrecoverable = 10;
inline constexpr std::int32_t kNotAPak = 11;

// Address space.
inline constexpr std::uint32_t kBlockBytes = 32;
inline constexpr std::uint32_t kPageBytes = 256;
inline constexpr std::uint32_t kBlocksPerPage = 8;
inline constexpr std::uint32_t kPagesPerBank = 128;
inline constexpr std::uint32_t kBankSelectBlock = 0x400;
inline constexpr std::uint32_t kScratchBlock = 0;
inline constexpr std::uint32_t kIdBlock = 1;
inline constexpr std::uint32_t kIdCopyBlocks[] = {3, 4, 6};
inline constexpr std::uint32_t kBlock7 = 7;
inline constexpr std::uint32_t kLastIdAreaBlock = 6;
inline constexpr std::uint32_t kFirstTableBlock = 8;
inline constexpr std::uint32_t kDirectorySize = 16;

// PakIdBlock.
inline constexpr std::uint32_t kIdRepairedMark = 0;
inline constexpr std::uint32_t kIdRandom = 4;
inline constexpr std::uint32_t kIdIdentity = 8;  // 16 bytes
inline constexpr std::uint32_t kIdDeviceId = 24;
inline constexpr std::uint32_t kIdBanks = 26;
inline constexpr std::uint32_t kIdByte27 = 27;
inline constexpr std::uint32_t kIdChecksum = 28;
inline constexpr std::uint32_t kIdInvertedChecksum = 30;
inline constexpr std::uint16_t kDeviceHasRam = 0x0001;

// PakPageLink values (bank << 8 | page).
inline constexpr std::uint16_t kEndOfNote = 0x0001;
inline constexpr std::uint16_t kFreePage = 0x0003;
inline constexpr std::uint8_t link_bank(std::uint16_t link) { return static_cast<std::uint8_t>(link >> 8); }
inline constexpr std::uint8_t link_page(std::uint16_t link) { return static_cast<std::uint8_t>(link); }
inline constexpr std::uint16_t make_link(std::uint32_t bank, std::uint32_t page) {
    return static_cast<std::uint16_t>((bank & 0xFF) << 8 | (page & 0xFF));
}

// PakDirEntry, 32 bytes.
inline constexpr std::uint32_t kEntryGameCode = 0;    // u32
inline constexpr std::uint32_t kEntryCompany = 4;     // u16
inline constexpr std::uint32_t kEntryFirstPage = 6;   // link
inline constexpr std::uint32_t kEntryStatus = 8;      // byte
inline constexpr std::uint32_t kEntryReserved = 9;    // byte
inline constexpr std::uint32_t kEntryUnused = 10;     // u16
inline constexpr std::uint32_t kEntryExtension = 12;  // 4 bytes
inline constexpr std::uint32_t kEntryName = 16;       // 16 bytes
inline constexpr std::uint8_t kEntryWritten = 0x02;

// PakFileState, 30 bytes.
inline constexpr std::uint32_t kStateSize = 0;        // u32
inline constexpr std::uint32_t kStateGameCode = 4;    // u32
inline constexpr std::uint32_t kStateCompany = 8;     // u16
inline constexpr std::uint32_t kStateExtension = 10;  // 4 bytes
inline constexpr std::uint32_t kStateName = 14;       // 16 bytes

// The cache bank that means "no table cached".
inline constexpr std::uint8_t kNoCachedBank = 250;

// An open-volume record and the guest machine it lives on, with the transfers every routine
// makes through the record's queue and channel. Each call is the guest routine itself, called
// directly as resident code calls it.
class PakRecord {
public:
    PakRecord(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t pfs)
        : rdram_(rdram), ctx_(ctx), pfs_(pfs) {}

    std::uint8_t* rdram() const { return rdram_; }
    runtime::GuestCpuContext* ctx() const { return ctx_; }
    std::uint32_t address() const { return pfs_; }
    runtime::GuestCall call() const { return runtime::GuestCall(rdram_, ctx_); }

    std::uint32_t queue() const { return runtime::mem_u32(rdram_, pfs_ + kPfsQueue); }
    std::int32_t channel() const { return runtime::mem_s32(rdram_, pfs_ + kPfsChannel); }
    std::int32_t status() const { return runtime::mem_s32(rdram_, pfs_ + kPfsStatus); }
    bool is_open() const { return (status() & kStatusOpen) != 0; }
    std::int32_t word(std::uint32_t offset) const { return runtime::mem_s32(rdram_, pfs_ + offset); }
    std::uint32_t banks() const { return runtime::mem_u8(rdram_, pfs_ + kPfsBanks); }
    std::uint32_t active_bank() const { return runtime::mem_u8(rdram_, pfs_ + kPfsActiveBank); }
    // The first page of a bank that may hold note data.
    std::uint32_t first_data_page(std::uint32_t bank) const {
        return bank != 0 ? 1u : static_cast<std::uint32_t>(word(kPfsFirstDataPage));
    }
    // Whether a link names a page that may hold note data on this volume.
    bool is_data_page(std::uint16_t link) const {
        std::uint32_t bank = link_bank(link);
        std::uint32_t page = link_page(link);
        return bank < banks() && page < kPagesPerBank && page >= first_data_page(bank) && page != 0;
    }
    // No note can have more pages than the volume has.
    std::uint32_t page_budget() const { return banks() * kPagesPerBank; }

    std::int32_t read_block(std::uint32_t block, std::uint32_t destination) const;
    std::int32_t write_block(std::uint32_t block, std::uint32_t source, std::uint32_t force) const;
    std::int32_t status_request() const;
    std::int32_t select_bank(std::uint32_t bank) const;
    // Selects bank 0 when another bank is active; 0 or the selection's code.
    std::int32_t select_bank_zero_when_needed() const;
    std::int32_t table(std::uint32_t buffer, bool write, std::uint32_t bank) const;
    // Copies a 32-byte ID block into the record and sets the geometry that follows from it.
    void adopt_id(std::uint32_t id) const;

private:
    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    std::uint32_t pfs_;
};

}  // namespace game::pak
