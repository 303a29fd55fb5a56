// A mod's code as a damaged or hostile mod could carry it, loaded as a game start loads it: the
// input is a symbol file (its length in the first four bytes, big-endian) and the code image
// that follows it, in a mod folder beside a fixed manifest. The load reads the symbol file,
// places the sections in guest memory, recompiles every function into native code and links it,
// or refuses the mod with its code; either way unloading puts everything back. Nothing of the
// mod runs.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "runtime/base/function_table.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/recompiler/mips_decoder.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

constexpr std::uint32_t kModCodeAddress = 0x81000000u;

constexpr const char* kManifest = R"({"game_id": "velkor-test", "id": "fuzzed", "display_name": "Fuzzed",
    "version": "1.0.0", "authors": ["Fuzz"], "minimum_runtime_version": "0.0.0"})";

// What a mod may import from the game; never called.
void game_export(std::uint8_t*, runtime::GuestCpuContext*) {}

struct LoadingWorld {
    test_support::GuestMachine machine;
    runtime::mods::ModRegistry registry;
    runtime::GameRegistration game;
    std::filesystem::path mods = fuzz::scratch_folder() / "mods";

    LoadingWorld() {
        recompiler::configure_mips_decoder();
        runtime::register_base_export("game_scale", game_export);
        runtime::register_base_export("provider_twice", game_export);
        registry.register_game_id("velkor-test");
        registry.set_config_folder(fuzz::scratch_folder());
        game.game_id = "fuzzed";
        game.mod_game_id = "velkor-test";
        std::filesystem::create_directories(mods / "fuzzed");
        std::ofstream(mods / "fuzzed" / "mod.json") << kManifest;
    }
};

LoadingWorld& world() {
    static LoadingWorld made;
    return made;
}

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t declared = (std::size_t{data[0]} << 24) | (data[1] << 16) | (data[2] << 8) | data[3];
    const std::size_t symbols_size = std::min(declared, size - 4);
    LoadingWorld& loading = world();
    write_file(loading.mods / "fuzzed" / "mod_syms.bin", data + 4, symbols_size);
    write_file(loading.mods / "fuzzed" / "mod_binary.bin", data + 4 + symbols_size, size - 4 - symbols_size);

    loading.registry.scan_mod_folder(fuzz::scratch_folder() / "no-mods");
    std::string error_param;
    fuzz::require(loading.registry.open_mod_from_path(loading.mods / "fuzzed", error_param, {}, true) ==
                      runtime::mods::ModOpenError::Good,
                  "the fixed manifest opens");
    loading.registry.apply_saved_mod_list();
    std::uint32_t used = 0;
    const auto failures =
        loading.registry.load_enabled_mods(loading.game, "", loading.machine.rdram(), kModCodeAddress, used);
    if (failures.empty()) {
        fuzz::require(loading.registry.mods_loaded(), "a load without failures loaded");
        fuzz::require(kModCodeAddress + std::uint64_t{used} <= runtime::kGuestWindowEnd, "the code fits guest memory");
        loading.registry.unload_mods();
    } else {
        fuzz::require(!loading.registry.mods_loaded(), "a failed load leaves nothing loaded");
    }
    fuzz::require(runtime::find_function(kModCodeAddress) == nullptr, "unloading forgets the mod's functions");
    return 0;
}
