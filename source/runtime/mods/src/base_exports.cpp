// The base export tables, the game's event names and the heap exports. Mods call runtime
// services as guest functions by name; the names are resolved once when a mod is linked, so the
// tables are plain maps filled before any mod runs. Event names are kept by the FNV-1a hash of
// their bytes, as the game's own event table keys them.
#include "runtime/mods/base_exports.h"

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/runtime_heap.h"

namespace runtime {

namespace {

struct ExportTables {
    std::mutex mutex;
    std::map<std::string, RecompiledFunction> base;
    std::map<std::string, RecompiledFunctionWithModIndex> with_mod_index;
    std::unordered_map<std::uint64_t, std::size_t> events;
};

ExportTables& tables() {
    static ExportTables instance;
    return instance;
}

template <typename Map>
typename Map::mapped_type find_in(const Map& map, const std::string& name) {
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char byte : bytes) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::uint32_t guest_address_of(const std::uint8_t* rdram, const void* block) {
    if (block == nullptr) return 0;
    return kGuestMemoryBase + static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(block) - rdram);
}

}  // namespace

void register_base_export(const std::string& name, RecompiledFunction function) {
    std::lock_guard lock(tables().mutex);
    tables().base.try_emplace(name, function);
}

void register_base_export_with_mod_index(const std::string& name, RecompiledFunctionWithModIndex function) {
    std::lock_guard lock(tables().mutex);
    tables().with_mod_index.try_emplace(name, function);
}

RecompiledFunction find_base_export(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    return find_in(tables().base, name);
}

RecompiledFunctionWithModIndex find_base_export_with_mod_index(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    return find_in(tables().with_mod_index, name);
}

std::size_t declare_base_event(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    auto [entry, added] = tables().events.try_emplace(fnv1a_64(name), tables().events.size());
    return entry->second;
}

std::int64_t find_base_event(const std::string& name) {
    std::lock_guard lock(tables().mutex);
    auto found = tables().events.find(fnv1a_64(name));
    return found == tables().events.end() ? -1 : static_cast<std::int64_t>(found->second);
}

std::size_t get_base_event_count() {
    std::lock_guard lock(tables().mutex);
    return tables().events.size();
}

void clear_base_events() {
    std::lock_guard lock(tables().mutex);
    tables().events.clear();
}

void runtime_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    void* block = runtime_heap_alloc(rdram, arg_u32(rdram, ctx, 0));
    return_u32(ctx, guest_address_of(rdram, block));
}

void runtime_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t address = arg_u32(rdram, ctx, 0);
    if (address == 0) return;
    runtime_heap_free(rdram, rdram + host_offset(address));
}

void register_heap_exports() {
    register_base_export("runtime_alloc", runtime_alloc);
    register_base_export("runtime_free", runtime_free);
}

}  // namespace runtime
