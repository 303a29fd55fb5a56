// A mod's code built ahead of time as a native library, in the form the loader expects: the API
// version, the variables through which the runtime hands it its entries, and its functions by
// name. Built in variants (see CMakeLists.txt) that each get one thing wrong.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

using runtime::GuestCpuContext;
using runtime::RecompiledFunction;

#ifndef VELKOR_NATIVE_MOD_API_VERSION
#define VELKOR_NATIVE_MOD_API_VERSION 1
#endif

#define EXPORTED [[gnu::visibility("default")]]

extern "C" {

#if VELKOR_NATIVE_MOD_API_VERSION != 0
EXPORTED std::int32_t runtime_api_version = VELKOR_NATIVE_MOD_API_VERSION;
#endif

EXPORTED RecompiledFunction imported_funcs[8];
EXPORTED RecompiledFunction reference_symbol_funcs[8];
EXPORTED std::uint32_t base_event_index;
EXPORTED void* runtime_trigger_event;
EXPORTED void* get_function;
EXPORTED void* cop0_status_write;
EXPORTED void* cop0_status_read;
EXPORTED void* switch_error;
#ifndef VELKOR_NATIVE_MOD_WITHOUT_DO_BREAK
EXPORTED void* do_break;
#endif
EXPORTED const std::uint32_t* reference_section_addresses;
EXPORTED std::uint32_t section_addresses[8];

// v0 = a0 * 1000
EXPORTED void native_replacement(std::uint8_t*, GuestCpuContext* ctx) {
    const auto value = static_cast<std::int32_t>(ctx->r[runtime::kA0]) * 1000;
    ctx->r[runtime::kV0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}
}
