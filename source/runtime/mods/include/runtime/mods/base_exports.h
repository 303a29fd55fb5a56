#pragma once
// What the game itself offers mods by name: the functions mods import under the game's own
// dependency id, and the events the game declares. The tables are filled at runtime start,
// before any mod is linked against them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

// An export that also learns the opened index of the mod that calls it.
using RecompiledFunctionWithModIndex = void (*)(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index);

// A name already present keeps its first function.
void register_base_export(const std::string& name, RecompiledFunction function);
void register_base_export_with_mod_index(const std::string& name, RecompiledFunctionWithModIndex function);

// Null when nothing was registered under the name.
RecompiledFunction find_base_export(const std::string& name);
RecompiledFunctionWithModIndex find_base_export_with_mod_index(const std::string& name);

// The game's own events, numbered in the order they are declared; mod events are numbered
// after them. A name declared again keeps its first index.
std::size_t declare_base_event(const std::string& name);
// The index of the event of that name, or -1.
std::int64_t find_base_event(const std::string& name);
std::size_t get_base_event_count();
// Forgets every declared event (a game registered anew, or a test).
void clear_base_events();

// "runtime_alloc" (a0 = size; v0 = guest address of the block, 0 when the heap is exhausted)
// and "runtime_free" (a0 = guest address; 0 does nothing).
void runtime_alloc(std::uint8_t* rdram, GuestCpuContext* ctx);
void runtime_free(std::uint8_t* rdram, GuestCpuContext* ctx);
void register_heap_exports();

}  // namespace runtime
