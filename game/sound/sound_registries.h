#pragma once
// The engine's indexes of registered sound data: four id registries (scripts; envelopes and
// curves; instruments; keymaps with a parameter), the sample banks with the use counts kept
// in their sample records, and the sound record tables of kind-1 groups.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines (ids are the low 16 bits of their argument).
void sound_registry0_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry0_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry0_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_script_list_find
void sound_registry1_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry1_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry1_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry2_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry2_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry2_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry3_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry3_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_registry3_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_bank_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_bank_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_use(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_sample_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_record_table_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_record_table_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_record_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // also sound_definition_find
void sound_registries_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_compare_entry_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_compare_sample_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_compare_record_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void reset_registries(std::uint8_t* rdram);
// The four id registries, k = 0..3. `parameter` is used by registry 3 only.
bool registry_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int k, std::uint16_t id, std::uint32_t data,
                  std::uint16_t parameter = 0);
bool registry_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, int k, std::uint16_t id);
bool add_sample_bank(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t table, std::uint32_t base);
void use_sample(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t id, std::uint32_t table);
bool release_sample(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t id);
bool add_record_table(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t group, std::uint32_t records,
                      std::uint16_t count);
bool remove_record_table(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t group);

runtime::GuestFunctionRows sound_registry_rows();

}  // namespace game
