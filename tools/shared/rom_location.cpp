// Reading the saved ROM location. The path is taken exactly as written (no trimming of line
// ends or spaces: a path with a stray line end names another file, which the ROM loader then
// reports as missing), checked to be strict UTF-8 and absolute.
#include "tools/shared/rom_location.h"

#include <stdexcept>
#include <string>

#include "platform/durable_file.h"
#include "platform/path_text.h"
#include "platform/running_program.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/whole_files.h"

namespace velkor::tools {

std::filesystem::path read_rom_location(const std::filesystem::path& data_folder) {
    std::vector<std::uint8_t> bytes = read_file_capped(data_folder / "rom-location.txt", kRomLocationCap);
    std::string text(bytes.begin(), bytes.end());
    platform::utf8_to_utf16(text);  // refuses malformed text
    std::filesystem::path rom(text);
    if (text.find('\0') != std::string::npos || !is_absolute_path(rom)) {
        throw std::runtime_error("The saved ROM location is invalid. Select your ROM again.");
    }
    return rom;
}

void save_rom_location(const std::filesystem::path& data_folder, const std::filesystem::path& rom) {
    const std::string text = std::filesystem::absolute(rom).lexically_normal().string();
    platform::utf8_to_utf16(text);
    const std::filesystem::path temporary =
        data_folder / ("rom-location-" + std::to_string(platform::current_process_id()) + ".tmp");
    write_new_file(temporary, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!platform::replace_file_durably(temporary, data_folder / "rom-location.txt", nullptr)) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("Cannot save the selected ROM location.");
    }
}

}  // namespace velkor::tools
