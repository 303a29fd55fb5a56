#pragma once
// Hooks and events: the two ways mods run code at points of the game. A hook slot holds the mod
// functions that run when a hooked game function is entered or returns; an event holds the mod
// functions that run when code raises it. Both tables are process-wide, filled while mods load
// and read by the dispatchers without locks while the game runs.
#include <cstddef>
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace runtime::mods {

class ModRegistry;

// Table upkeep, done while mods are loaded or unloaded.
void resize_hook_table(std::size_t count);
std::size_t hook_slot_count();
void set_hook_slot_at_return(std::size_t slot, bool at_return);
void add_hook_function(std::size_t slot, std::uint64_t mod_index, RecompiledFunction function);
void resize_event_table(std::size_t count);
std::size_t event_table_size();
void add_event_callback(std::size_t event, std::uint64_t mod_index, RecompiledFunction function);
// Puts every list in call order: mods earlier in the player's order first, except in return
// hooks, which unwind in the reverse order of entry hooks.
void sort_hook_functions(const ModRegistry& registry);
void sort_event_callbacks(const ModRegistry& registry);
void clear_hook_table();
void clear_event_table();

// Runs the functions of a hook slot, each from the registers of the hook point; the hooked
// function goes on with its own registers. A slot beyond the table ends the process.
void run_hook(std::uint8_t* rdram, GuestCpuContext* ctx, std::size_t slot);
// Runs the callbacks of an event, each from the registers of the trigger point. An event
// beyond the table ends the process.
void runtime_trigger_event(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t event);

// The "runtimehook_get_return_" exports, with which a return hook reads what the hooked function
// returned.
void register_hook_exports();

}  // namespace runtime::mods
