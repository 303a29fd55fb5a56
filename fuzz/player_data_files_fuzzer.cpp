// The small text files of a player's data folder that the launcher and the setup program read:
// `rom-location.txt` and `input.cfg` (and the same bytes as `controller.mpk`). Each is refused
// only with a sentence, a saved ROM location that is accepted is absolute, and no check
// changes a byte of what it read.
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/installation_checks.h"
#include "tools/shared/rom_location.h"

namespace {

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velkor::tools::kRomLocationCap + 1) return -1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz::scratch_folder() / "data";
    std::filesystem::create_directories(folder);
    for (const char* name : {"rom-location.txt", "input.cfg", "controller.mpk"}) {
        const std::filesystem::path file = folder / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    }
    try {
        const std::filesystem::path rom = velkor::tools::read_rom_location(folder);
        fuzz::require(velkor::tools::is_absolute_path(rom), "a saved ROM location that is read is absolute");
        fuzz::require(rom.string() == bytes, "the location is the whole file, nothing trimmed");
    } catch (const std::runtime_error&) {}
    try {
        velkor::tools::check_player_data(folder);
    } catch (const std::runtime_error&) {}
    for (const char* name : {"rom-location.txt", "input.cfg", "controller.mpk"}) {
        fuzz::require(file_text(folder / name) == bytes, "the checks leave the player's files as they were");
    }
    return 0;
}
