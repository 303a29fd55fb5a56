// The base export tables and the heap exports. Mods call runtime services as guest functions
// by name; the names are resolved once when a mod is loaded, so the tables are plain maps
// filled before any mod runs.
#include "runtime/start/base_exports.h"

#include <map>
#include <mutex>

#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/start/runtime_heap.h"

namespace runtime {

namespace {

// One mutex guards both maps. They are separate name spaces, so one name can have an entry in
// each.
struct ExportTables {
    std::mutex mutex;
    std::map<std::string, RecompiledFunction> base;
    std::map<std::string, RecompiledFunctionWithModIndex> with_mod_index;
};

ExportTables& tables() {
    static ExportTables instance;
    return instance;
}

// Gives null for an unknown name, which works for both maps because their values are function
// pointers. It takes no lock itself; the caller holds the tables' mutex.
template <typename Map>
typename Map::mapped_type find_in(const Map& map, const std::string& name) {
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

// Turns a host pointer inside guest memory into a guest address: a block at rdram + 0x1000 becomes
// kGuestMemoryBase + 0x1000. Null is handled first, since its distance from rdram would give a
// meaningless address instead of 0.
std::uint32_t guest_address_of(const std::uint8_t* rdram, const void* block) {
    if (block == nullptr) return 0;
    return kGuestMemoryBase + static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(block) - rdram);
}

}  // namespace

// Registering a name again replaces its earlier function.
void register_base_export(const std::string& name, RecompiledFunction function) {
    std::lock_guard lock(tables().mutex);
    tables().base[name] = function;
}

void register_base_export_with_mod_index(const std::string& name, RecompiledFunctionWithModIndex function) {
    std::lock_guard lock(tables().mutex);
    tables().with_mod_index[name] = function;
}

RecompiledFunction find_base_export(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    return find_in(tables().base, name);
}

RecompiledFunctionWithModIndex find_base_export_with_mod_index(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    return find_in(tables().with_mod_index, name);
}

std::size_t get_base_event_count() { return 0; }

void runtime_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    void* block = runtime_heap_alloc(rdram, arg_u32(rdram, ctx, 0));
    return_u32(ctx, guest_address_of(rdram, block));
}

void runtime_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t address = arg_u32(rdram, ctx, 0);
    // Zero is what runtime_alloc returns on failure, so it must not be translated into a host
    // pointer and handed to the heap.
    if (address == 0) return;
    runtime_heap_free(rdram, rdram + host_offset(address));
}

// Both go into the plain table, so find_base_export finds them and find_base_export_with_mod_index
// does not.
void register_heap_exports() {
    register_base_export("runtime_alloc", runtime_alloc);
    register_base_export("runtime_free", runtime_free);
}

}  // namespace runtime
