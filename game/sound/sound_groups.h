#pragma once
// Sound data groups: bundles of sound data that the game registers (push) and removes (pop)
// last in, first out, and the song start from a registered group's song tables.
#include <cstdint>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 first record of a chain, a1 group id, a2 sample data, a3 sample table, sp+16 directory; v0 1 or 0.
void sound_engine_group_push(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_group_pop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 group id, a1 entry id, a2 song data, a3 SoundStartOptions or 0; v0 player handle or -1.
void sound_engine_group_start_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The same with sp+16 = lock-held byte.
void sound_group_start_entry_ex(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_group_count_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 id, a1 first record; v0 the record or 0.
void sound_chain_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Finder k: a0 id, a1 directory; v0 the SoundDataItem or 0.
void sound_directory_find_0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_directory_find_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_directory_find_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_directory_find_3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Register walker k: a0 id list, a1 directory. Release walker k: a0 id list.
void sound_id_list_register_0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_register_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_register_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_register_3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_release_0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_release_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_release_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_id_list_release_3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 id list, a1 sample data, a2 sample table.
void sound_sample_list_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_list_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 group id, a1 sound record table / a0 group id.
void sound_record_table_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_record_table_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void reset_group_count(std::uint8_t* rdram);
// The record of the chain that carries `id`, or 0.
std::uint32_t find_in_chain(const std::uint8_t* rdram, std::uint16_t id, std::uint32_t first);
// The song start; `lock_held` when the caller holds the sound lock.
std::int32_t start_group_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t group,
                               std::uint16_t entry, std::uint32_t song, std::uint32_t options, bool lock_held);

runtime::GuestFunctionRows sound_group_rows();

}  // namespace game
