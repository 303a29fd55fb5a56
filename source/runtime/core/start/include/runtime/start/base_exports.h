#pragma once
// Functions the runtime exports to mods by name. The mod system resolves mod imports against
// these tables; they are filled during runtime start, before any mod runs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

// An export that also learns the index of the mod that calls it.
using RecompiledFunctionWithModIndex = void (*)(std::uint8_t* rdram, GuestCpuContext* ctx, std::size_t mod_index);

void register_base_export(const std::string& name, RecompiledFunction function);
void register_base_export_with_mod_index(const std::string& name, RecompiledFunctionWithModIndex function);

RecompiledFunction find_base_export(const std::string& name);
RecompiledFunctionWithModIndex find_base_export_with_mod_index(const std::string& name);

// The number of events the base game declares; mod events are numbered after them.
std::size_t get_base_event_count();

// "runtime_alloc" (a0 = size; v0 = guest address of the block, 0 when the heap is exhausted)
// and "runtime_free" (a0 = guest address; 0 does nothing).
void runtime_alloc(std::uint8_t* rdram, GuestCpuContext* ctx);
void runtime_free(std::uint8_t* rdram, GuestCpuContext* ctx);
void register_heap_exports();

}  // namespace runtime
