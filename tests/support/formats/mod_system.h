#pragma once
// A fresh mod system, prepared as runtime start prepares it: a temporary data folder with its
// mods folder, guest memory, a registry that knows the test game's mod game id, the decoder
// configured for recompiling, and the runtime services a load needs (a stored ROM the user may
// set). The mod tests' fixture and the mod benchmarks stand on it; whoever uses it links the
// mod system (velkor_runtime_mods).
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/game_registration.h"
#include "runtime/base/version.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/mods/runtime_services.h"
#include "runtime/recompiler/mips_decoder.h"
#include "tests/support/formats/mod_builder.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace test_support {

inline constexpr const char* kTestGameId = "velkor-test";
inline constexpr std::uint32_t kModLoadAddress = 0x81000000u;

// The stored ROM the mod system's runtime services hand out.
inline std::vector<std::uint8_t>& test_rom() {
    static std::vector<std::uint8_t> rom;
    return rom;
}

class ModSystem {
public:
    ModSystem() {
        std::filesystem::create_directories(mods_folder());
        std::filesystem::create_directories(data_ / "mod_config");
        registry_.set_mods_json_path(data_ / "mods.json");
        registry_.set_config_folder(data_ / "mod_config");
        registry_.register_game_id(kTestGameId);
        runtime::set_project_version({1, 0, 0, ""});
        recompiler::configure_mips_decoder();
        test_rom().clear();
        runtime::mods::set_runtime_services({[] { return std::span<const std::uint8_t>(test_rom()); },
                                             [](std::vector<std::uint8_t> image) { test_rom() = std::move(image); },
                                             nullptr, nullptr});
        game_.game_id = "velkortest";
        game_.mod_game_id = kTestGameId;
        game_.display_name = "Velkor test";
    }

    std::filesystem::path mods_folder() const { return data_ / "mods"; }

    void add_archive(const std::string& file_name, const ModFiles& files) {
        write_mod_archive(mods_folder() / file_name, files);
    }

    // Loads the enabled mods at kModLoadAddress, as a game start does; `used_` gets the bytes
    // they took.
    std::vector<runtime::mods::ModLoadErrorDetails> load(const std::string& game_mode = "") {
        used_ = 0;
        return registry_.load_enabled_mods(game_, game_mode, machine_.rdram(), kModLoadAddress, used_);
    }

protected:
    ScratchFolder data_;
    GuestMachine machine_;
    runtime::mods::ModRegistry registry_;
    runtime::GameRegistration game_;
    std::uint32_t used_ = 0;
};

}  // namespace test_support
