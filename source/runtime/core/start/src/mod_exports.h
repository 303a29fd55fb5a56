#pragma once
// The mod-facing exports of the mod system (configuration queries for mods, hook return
// values) and the per-thread stack of register contexts that hook exports read.
#include <cstddef>

#include "runtime/base/guest_cpu_context.h"

namespace runtime::mods {

// Add the mod system's exports ("runtime_get_config_u32" and its kin, the
// "runtimehook_get_return_" family) to the base export tables.
void register_mod_api_exports();
void register_hook_exports();

// The calling host thread's stack of hook contexts; created with one zeroed context. Pushing
// and popping never moves the contexts below, so pointers to them stay valid.
GuestCpuContext& push_hook_context();
void pop_hook_context();
GuestCpuContext& top_hook_context();
std::size_t hook_context_depth();

}  // namespace runtime::mods
