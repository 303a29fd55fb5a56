// The game's environment. Variables the game reads as settings, and the Vulkan loader's driver
// overrides, are removed from what the launcher inherited, whoever set them, so that a game
// started from the shortcut runs only with what the launcher decides; then the launcher's own
// settings follow. Names are compared with case, as the system compares them; entries without
// a name are kept as they are.
#include "tools/launcher/game_environment.h"

namespace velkor::launcher {

namespace {

bool is_removed(std::string_view entry) {
    std::size_t equals = entry.find('=');
    if (equals == 0 || equals == std::string_view::npos) return false;
    std::string_view name = entry.substr(0, equals);
    return name.starts_with("VELKOR_") || name == "VK_DRIVER_FILES" || name == "VK_ICD_FILENAMES";
}

}  // namespace

std::vector<std::string> game_environment(const std::vector<std::string>& inherited,
                                          const std::filesystem::path& application_folder,
                                          const std::filesystem::path& data_folder,
                                          const std::filesystem::path& update_request, std::string_view version) {
    std::vector<std::string> environment;
    for (const std::string& entry : inherited) {
        if (!is_removed(entry)) environment.push_back(entry);
    }
    const std::string own[][2] = {
        {"VELKOR_REMASTER_TEXTURE_PACK", (application_folder / "remaster-pack").string()},
        {"VELKOR_REMASTER_CIRCUIT_GLOW", "1"},
        {"VELKOR_PORT_IMGUI", "1"},
        {"VELKOR_RELEASE_VERSION", std::string(version)},
        {"VELKOR_RELEASE_EDITION", "remastered"},
        {"VELKOR_UPDATE_REQUEST", update_request.string()},
        {"VELKOR_OPTIONS_CONFIG", (data_folder / "options.json").string()},
        {"VELKOR_CONTROLLER_PAK", (data_folder / "controller.mpk").string()},
        {"VELKOR_INPUT_CONFIG", (data_folder / "input.cfg").string()},
    };
    for (const auto& [name, value] : own) environment.push_back(name + "=" + value);
    return environment;
}

}  // namespace velkor::launcher
