// Reading the saved ROM location. The path is taken exactly as written (no trimming of line
// ends or spaces: a path with a stray line end names another file, which the ROM loader then
// reports as missing), checked to be strict UTF-8 and absolute.
#include "tools/shared/rom_location.h"

#include <stdexcept>
#include <string>

#include "platform/path_text.h"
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

}  // namespace velkor::tools
