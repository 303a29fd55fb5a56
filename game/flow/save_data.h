#pragma once
// A player's save data (SaveData, game/system_services/pak_saves/save_records.h): its checksum, the
// commits that re-checksum a changed section and queue it for the next write to the pak, the
// per-vehicle rows and the controls block, and the check of freshly loaded data, which
// rebuilds each damaged section and writes it back. The notes that hold the data belong to the
// Controller Pak service; what the save code asks of it is one queue request per change.
#include <cstdint>
#include <span>

#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Every note the game writes and looks for carries these codes.
inline constexpr std::uint16_t kNoteCompanyCode = 0x565A;    // "VZ"
inline constexpr std::uint32_t kNoteGameCode = 0x4E565A45u;  // "NVZE"

inline constexpr std::uint32_t kSaveRows = 13;
inline constexpr std::uint32_t kSaveRowColumns = 12;
inline constexpr std::uint32_t kSaveRowBytes = 16;

// The checksum of `count` guest bytes from `address`, and of host bytes.
std::uint32_t save_checksum(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t count);
std::uint32_t save_checksum(std::span<const std::uint8_t> bytes);
// The profile a save context names (the word at the context), and the address of its data; 0
// when the context, the profile or its data cell is 0.
std::uint32_t save_profile_of(const std::uint8_t* rdram, std::uint32_t context);
std::uint32_t save_data_of(const std::uint8_t* rdram, std::uint32_t context);
// Asks the note service to write [address, address + bytes) of the profile's note later.
void queue_save(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t context, std::uint32_t address,
                std::uint32_t bytes);
// Recomputes the checksum of the section at `section` (its word, then `payload` bytes) and
// queues the whole section.
void commit_section(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t context, std::uint32_t section,
                    std::uint32_t payload);
// save_data_validate on `context` with the repair flag: 1 when a check failed, 0 otherwise (0
// also when the repair deleted the note).
std::uint32_t validate_save_data(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t context,
                                 bool repair);

// format_string_parse: a0 first byte, a1 count; v0 the checksum.
void format_string_parse(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The commits, each with the save context in a0: a1 track record 0..24 (low byte);
// a1 record (word); a1 entry 0..3; no further argument.
void save_record_commit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_record_pair_commit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_entry_commit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_block_commit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 context, a1 row, a2 column, a3 value (low bytes): stored, checksummed and queued when it
// differs. save_table_byte_get: a0 context, a1 row, a2 column; v0 the signed byte.
void save_table_byte_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_table_byte_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination of the ten default control codes.
void controls_defaults_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 context, a1 address of an 11-byte controls block.
void save_controls_store(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The context in fp (s8), the repair flag in the caller's a1 home slot (sp+4); v0 1 when a
// check failed.
void save_data_validate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The context in s1, the row in s2.
void save_row_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_data_rows();

}  // namespace game
