// Stand-in for the cheat settings: a store that starts from the defaults, and guest-side
// operations that leave guest memory alone, as far as the boot and the cheat-menu hook need
// them. Reading and writing the settings files and the guest cheat state replace these bodies;
// port/options/cheat_settings.h stays their contract.
#include "port/options/cheat_settings.h"

namespace velkor::options {

namespace {
std::unique_ptr<CheatStore> g_store;
CheatApplyState g_apply_state;
}  // namespace

CheatStore* current_cheat_store() { return g_store.get(); }
void set_current_cheat_store(std::unique_ptr<CheatStore> store) { g_store = std::move(store); }

std::unique_ptr<CheatStore> load_cheat_settings(const std::filesystem::path& path) {
    return std::make_unique<CheatStore>(path);
}

bool save_cheat_settings(CheatStore&, const CheatSettings&, std::string& error) {
    error = "Cheat settings cannot be saved in this build.";
    return false;
}

CheatApplyState& cheat_apply_state() { return g_apply_state; }

void apply_cheat_settings(std::uint8_t*, bool) {}

NativeCheatValues read_native_cheat_values(const std::uint8_t*) { return CheatSettings::filled_unknown(); }

bool merge_native_cheat_values(CheatSettings&, const NativeCheatValues&, const NativeCheatValues&) { return false; }

}  // namespace velkor::options
