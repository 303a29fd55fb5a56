// The ROM picker. The dialog offers the three byte orders' usual extensions first and every
// file second, since dumps are often named without them; what is picked is checked by the ROM
// loader, never trusted from its name.
#include "tools/shared/rom_picker.h"

#include "platform/file_chooser.h"

namespace velkor::tools {

std::filesystem::path pick_rom_file() {
    static const std::vector<platform::FileFilter> kFilters = {
        {"Nintendo 64 ROM (*.z64;*.v64;*.n64)", {"*.z64", "*.v64", "*.n64"}},
        {"All files", {"*"}},
    };
    std::optional<std::filesystem::path> chosen =
        platform::choose_file_to_open("Select your original US Velkor Zenvar ROM", kFilters);
    if (!chosen) return {};
    return std::filesystem::absolute(*chosen);
}

}  // namespace velkor::tools
