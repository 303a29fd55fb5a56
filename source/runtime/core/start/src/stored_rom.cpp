// The stored ROM. A selected image is held in memory (or, when the game program asks for it,
// as <data folder>/<game id>.z64) and is checked against the registered hash again every time
// it is loaded for a game start, so a file changed on disk is never run.
#include "runtime/start/stored_rom.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "runtime/base/guest_memory.h"
#include "runtime/base/safe_file.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/rom_selection.h"

namespace runtime {

namespace {

struct RomStore {
    std::mutex mutex;
    std::vector<std::uint8_t> rom;
    std::map<std::string, std::vector<std::uint8_t>> memory_roms;
};

RomStore& store() {
    static RomStore instance;
    return instance;
}

std::optional<std::vector<std::uint8_t>> kept_image(const std::string& game_id) {
    std::lock_guard lock(store().mutex);
    auto found = store().memory_roms.find(game_id);
    if (found == store().memory_roms.end()) return std::nullopt;
    return found->second;
}

void delete_stored_rom_file(const std::string& game_id) {
    std::error_code ignored;
    std::filesystem::remove(stored_rom_file(game_id), ignored);
}

// The kept image of the game or, when none is kept, its stored ROM file, if it has the
// registered hash. A stored file that does not is deleted.
std::optional<std::vector<std::uint8_t>> matching_image(const GameRegistration& game) {
    if (std::optional<std::vector<std::uint8_t>> image = kept_image(game.game_id)) {
        if (rom_hash(*image) != game.rom_hash) return std::nullopt;
        return image;
    }
    std::vector<std::uint8_t> image = read_whole_file(stored_rom_file(game.game_id));
    if (!image.empty() && rom_hash(image) == game.rom_hash) return image;
    delete_stored_rom_file(game.game_id);
    return std::nullopt;
}

}  // namespace

std::filesystem::path stored_rom_file(const std::string& game_id) {
    return get_data_folder_path() / (game_id + ".z64");
}

void set_rom(std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(store().mutex);
    store().rom = std::move(bytes);
}

std::span<const std::uint8_t> get_rom() { return store().rom; }

void copy_rom_to_rdram(std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t cart_address,
                       std::uint32_t length) {
    copy_to_guest_zero_padded(rdram, guest_address, get_rom(), cart_address - kCartRomBase, length);
}

void keep_rom_in_memory(const std::string& game_id, std::vector<std::uint8_t> image) {
    std::lock_guard lock(store().mutex);
    store().memory_roms[game_id] = std::move(image);
}

bool is_stored_rom_valid(const GameRegistration& registration) { return matching_image(registration).has_value(); }

bool load_stored_rom(const std::string& game_id) {
    std::optional<GameRegistration> game = find_game(game_id);
    if (!game) return false;
    std::optional<std::vector<std::uint8_t>> image = matching_image(*game);
    if (!image) return false;
    set_rom(std::move(*image));
    return true;
}

void clear_stored_roms() {
    std::lock_guard lock(store().mutex);
    store().rom.clear();
    store().memory_roms.clear();
}

}  // namespace runtime
