#pragma once
// The flow commands of instance scripts (end, return, conditional jumps, waits, call, the
// release section) and the routines they share: the stop mark of one instance word, the
// engine's random numbers, the conversions of wait lengths into the engine clock, and the
// binary search with which lists are found by id.
#include <cstdint>

#include "game/sound/script_commands.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Handlers (a0 instance, a1 command).
std::uint32_t script_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                         std::uint32_t command, std::uint32_t sub);
std::uint32_t script_return(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                            std::uint32_t command, std::uint32_t sub);
std::uint32_t script_branch_on_note(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                    std::uint32_t command, std::uint32_t sub);
std::uint32_t script_branch_on_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                     std::uint32_t command, std::uint32_t sub);
std::uint32_t script_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                          std::uint32_t command, std::uint32_t sub);
std::uint32_t script_call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                          std::uint32_t command, std::uint32_t sub);
std::uint32_t script_wait_ms(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                             std::uint32_t command, std::uint32_t sub);
std::uint32_t script_branch_on_route5(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                      std::uint32_t command, std::uint32_t sub);
std::uint32_t script_branch_random(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_set_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                 std::uint32_t command, std::uint32_t sub);

// Guest routines.
// a0 handle word; v0 0 when its instance was marked stopping, else -1. Also sound_handle_stop_one.
void sound_instance_mark_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_random(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address of a word of milliseconds. Also sound_time_from_ms.
void sound_ms_to_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 address of a word of tempo ticks, a1 instance. Also sound_time_from_ticks.
void sound_time_to_fixed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Also sound_time_to_ms.
void sound_fixed_to_int(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 key, a1 base, a2 count, a3 element size, sp+16 compare routine. Also sound_binary_search.
void sound_bsearch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::int32_t mark_instance_stop(std::uint8_t* rdram, std::uint32_t word);
std::uint32_t next_sound_random(std::uint8_t* rdram);
std::uint32_t ticks_to_engine_time(const std::uint8_t* rdram, std::uint32_t ticks, std::uint32_t instance);
std::uint32_t engine_bsearch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t key, std::uint32_t base,
                             std::uint32_t count, std::uint32_t size, std::uint32_t compare);

runtime::GuestFunctionRows script_flow_command_rows();

}  // namespace game
