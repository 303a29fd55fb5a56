#pragma once
// Installing the release the setup program carries into a new application folder, with the
// player-data folder prepared beside it and, when asked, the desktop shortcut.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/shared/payload_manifest.h"

namespace velkor::setup {

inline constexpr const char* kShortcutTitle = "Velkor Zenvar Remastered Native";

// Where the release's files come from.
struct ReleasePayload {
    tools::PayloadManifest manifest;
    std::string_view rom_sha1;
    // The bytes of the payload entry `id`; empty when the entry is missing or unreadable.
    std::function<std::optional<std::vector<std::uint8_t>>(std::uint64_t id)> entry;
};

// Installs into `application_folder`, which must not exist; throws one sentence. Nothing of the
// new folder exists until the whole release is in place; existing player files are kept.
void install_release(const std::filesystem::path& application_folder, const std::filesystem::path& rom,
                     const std::filesystem::path& data_folder, bool create_shortcut, const ReleasePayload& payload);

// Checks the player-data folder and creates what is missing: the folder, a blank Controller
// Pak, the default controller settings from `payload_folder`, the `profile` folder.
void prepare_player_data(const std::filesystem::path& data_folder, const std::filesystem::path& payload_folder);

// True when `path` is `folder` or lies inside it, compared lexically and without regard to
// the case of A to Z.
bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Creates the desktop shortcut to the launcher of `application_folder` (a shell link on Windows,
// a desktop entry elsewhere), or re-points one of the same name that starts a launcher (a link
// keeps its description); one that starts anything else is left alone. A system that gives no
// shell link object gets no shortcut, and no error.
void create_desktop_shortcut(const std::filesystem::path& application_folder);

}  // namespace velkor::setup
