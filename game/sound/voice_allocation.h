#pragma once
// Which voice a new sound gets: the free voices, the voices in use held in priority groups
// (a sorted chain of non-empty groups, so the lowest is found first), two voice classes with
// their own limits, a limit on copies of one sound, and stealing of the oldest voice of the
// lowest group. Also the stops of one instance, of a handle's instances and of them all.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 priority, a1 same-sound limit, a2 sound id, a3 class; v0 index or -1.
// Also sound_engine_instance_alloc.
void sound_voice_allocate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance. Also sound_engine_instance_free.
void sound_voice_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 group. Also sound_engine_instance_class_set.
void sound_priority_insert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_priority_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_free_list_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_priority_lists_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_voice_lists_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance.
void sound_instance_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 0 or -1. Also sound_handle_notes_off.
void sound_handle_stop_instances(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 spare-class-1 flag.
void sound_instances_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::int32_t allocate_voice(std::uint8_t* rdram, std::uint8_t priority, std::uint8_t same_limit, std::uint16_t id,
                            std::uint8_t voice_class);
void free_voice(std::uint8_t* rdram, std::uint32_t instance);
void insert_priority(std::uint8_t* rdram, std::uint32_t instance, std::uint8_t group);
void remove_priority(std::uint8_t* rdram, std::uint32_t instance);
void init_voice_lists(std::uint8_t* rdram);
void stop_instance(std::uint8_t* rdram, std::uint32_t instance);
std::int32_t stop_handle_instances(std::uint8_t* rdram, std::uint32_t handle);
void stop_all_instances(std::uint8_t* rdram, bool spare_class1);

runtime::GuestFunctionRows voice_allocation_rows();

}  // namespace game
