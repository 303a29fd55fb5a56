// Mod archives as a damaged or hostile mod file could be made, held in memory as the registry
// holds built-in mods: the archive reader answers for every entry the mod system asks for (a
// damaged or oversized entry is absent, never an error of its own), and opening the archive as a
// mod either refuses it with a code or records a mod whose id is one plain file name.
#include <cstdint>
#include <string>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "runtime/mods/mod_file_handle.h"
#include "runtime/mods/mod_registry.h"

namespace {

constexpr const char* kEntries[] = {"mod.json", "mod_syms.bin", "mod_binary.bin", "patch.bps", "thumb.dds", "thumb.png",
                                    "",         "../mod.json"};

runtime::mods::ModRegistry& fuzzed_registry() {
    static runtime::mods::ModRegistry& registry = []() -> runtime::mods::ModRegistry& {
        static runtime::mods::ModRegistry made;
        made.register_game_id("velkor-test");
        made.set_config_folder(fuzz::scratch_folder());
        return made;
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    runtime::mods::ModFileHandleResult opened = runtime::mods::open_zip_mod_memory(bytes);
    if (opened.handle == nullptr) {
        fuzz::require(opened.error != runtime::mods::ModOpenError::Good, "a refused archive says why");
        return 0;
    }
    for (const char* name : kEntries) {
        bool exists = false;
        const std::vector<std::uint8_t> entry = opened.handle->read_entry(name, exists);
        fuzz::require(entry.size() <= runtime::mods::kMaximumModEntryBytes, "an entry stays within the cap");
        fuzz::require(exists || entry.empty(), "an absent entry has no bytes");
        fuzz::require(!exists || opened.handle->has_entry(name), "an entry that reads is listed");
    }

    runtime::mods::ModRegistry& registry = fuzzed_registry();
    registry.scan_mod_folder(fuzz::scratch_folder() / "no-mods");  // forgets the previous input's mod
    std::string error_param;
    if (registry.open_mod_from_memory(bytes, error_param, {}, true) == runtime::mods::ModOpenError::Good) {
        fuzz::require(registry.opened_mod_count() == 1, "an opened mod is recorded");
        fuzz::require(runtime::mods::is_plain_mod_id(registry.get_mod_id(0)), "its id is one plain file name");
    } else {
        fuzz::require(registry.opened_mod_count() == 0, "a refused mod leaves no record");
    }
    return 0;
}
