// The cheat settings file as a player could have damaged it. The loader either refuses the file
// with a sentence or gives settings; saving those and loading them again gives the same
// settings, values included.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "port/options/cheat_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = fuzz::write_scratch_file("cheats.cfg", data, size);
    std::filesystem::remove(fuzz::scratch_folder() / "cheats.cfg.values");
    std::unique_ptr<velkor::options::CheatStore> store;
    try {
        store = velkor::options::load_cheat_settings(path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const velkor::options::CheatSettings loaded = store->snapshot();
    std::string error;
    {
        std::lock_guard lock(store->mutex());
        fuzz::require(velkor::options::save_cheat_settings(*store, loaded, error), "accepted settings save");
    }
    const velkor::options::CheatSettings reloaded = velkor::options::load_cheat_settings(path)->snapshot();
    fuzz::require(
        reloaded.menu == loaded.menu && reloaded.selected == loaded.selected && reloaded.values == loaded.values,
        "saved settings load as they were");
    return 0;
}
