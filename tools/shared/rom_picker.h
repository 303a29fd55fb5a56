#pragma once
// Asking the player where the ROM is.
#include <filesystem>

namespace velkor::tools {

// Shows the desktop's open-file dialog for the ROM; the chosen file as an absolute path, or an
// empty path when the player cancels or no dialog can be shown.
std::filesystem::path pick_rom_file();

}  // namespace velkor::tools
