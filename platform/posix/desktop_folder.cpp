// The desktop folder by the XDG user-directories rules: user-dirs.dirs holds shell-style lines
// XDG_DESKTOP_DIR="$HOME/Desktop"; only "$HOME/..." and absolute paths are valid values, and a
// missing or unusable entry means $HOME/Desktop. The file is read small and never executed.
#include "platform/desktop_folder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace platform {

namespace {

std::filesystem::path environment_folder(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !std::filesystem::path(value).is_absolute()) return {};
    return value;
}

// The value of an XDG_DESKTOP_DIR line, or nothing for another line or a malformed value.
std::optional<std::filesystem::path> desktop_entry(const std::string& line, const std::filesystem::path& home) {
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
    if (!line.starts_with(kKey) || line.size() < kKey.size() + 1 || line.back() != '"') return std::nullopt;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.find_first_of("\"\\`") != std::string::npos) return std::nullopt;
    if (value.starts_with("$HOME/")) return home / value.substr(6);
    if (value == "$HOME") return home;
    if (value.starts_with("/")) return std::filesystem::path(value);
    return std::nullopt;
}

}  // namespace

std::filesystem::path user_desktop_folder() {
    std::filesystem::path home = environment_folder("HOME");
    if (home.empty()) return {};
    std::filesystem::path config = environment_folder("XDG_CONFIG_HOME");
    if (config.empty()) config = home / ".config";

    std::optional<std::filesystem::path> desktop;
    std::ifstream dirs(config / "user-dirs.dirs");
    std::string line;
    for (int lines = 0; lines < 1000 && std::getline(dirs, line); ++lines) {
        if (std::optional<std::filesystem::path> entry = desktop_entry(line, home)) desktop = entry;
    }
    return desktop ? *desktop : home / "Desktop";
}

}  // namespace platform
