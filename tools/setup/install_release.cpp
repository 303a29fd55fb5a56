// The installation. Three rules shape it: an existing application folder is never touched (the
// target must not exist, everything is extracted into a staging folder beside it, and the
// staging folder becomes the application folder in one move that refuses an existing name);
// every file matches its manifest digest before it is written; existing player data are only
// examined and completed, never overwritten. A failure before the move removes the staging
// folder, so nothing half-installed is left to be mistaken for an installation.
#include "tools/setup/install_release.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/desktop_folder.h"
#include "platform/durable_file.h"
#include "platform/monotonic_clock.h"
#include "platform/running_program.h"
#include "tools/setup/blank_controller_pak.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/installation_checks.h"
#include "tools/shared/rom_image.h"
#include "tools/shared/rom_location.h"
#include "tools/shared/whole_files.h"

namespace velkor::setup {

namespace {

constexpr const char* kStagingPrefix = ".velkor-install-";
constexpr const char* kDamaged = "Installer files are damaged. Download the installer again.";

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

std::string tick_count() { return std::to_string(platform::monotonic_nanoseconds() / 1000000); }

bool exists_checked(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("exists", path, error);
    }
    return status.type() != std::filesystem::file_type::not_found && !error;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void check_destinations(const std::filesystem::path& application_folder, const std::filesystem::path& rom,
                        const std::filesystem::path& data_folder) {
    tools::check_folder_safety(application_folder);
    tools::check_folder_safety(data_folder);
    if (exists_checked(application_folder)) {
        fail("Choose a NEW installation folder. Your existing version is preserved.");
    }
    if (is_inside_folder(data_folder, application_folder) || is_inside_folder(application_folder, data_folder)) {
        fail("Keep saves separate from the installed game folder.");
    }
    if (is_inside_folder(rom, application_folder)) fail("Keep your ROM outside the installation folder.");
    tools::check_player_data(data_folder);
}

bool is_safe_relative_path(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}

// Programs and libraries (ELF files) are installed executable; the release's other files are
// data. The manifest's digest covers the bytes the decision is made on.
void mark_programs_executable(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kElfMark[] = {0x7F, 'E', 'L', 'F'};
    if (bytes.size() < 4 || !std::equal(std::begin(kElfMark), std::end(kElfMark), bytes.begin())) return;
    std::filesystem::permissions(
        file,
        std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
}

void extract_payload(const std::filesystem::path& staging, const ReleasePayload& payload) {
    for (const tools::PayloadRow& row : payload.manifest) {
        if (!is_safe_relative_path(row.path)) fail("Invalid installer resource path.");
        std::optional<std::vector<std::uint8_t>> bytes = payload.entry(row.id);
        if (!bytes || bytes->empty() || tools::hex_digest(*bytes, "SHA256") != row.digest) fail(kDamaged);
        const std::filesystem::path file = staging / row.path;
        std::filesystem::create_directories(file.parent_path());
        tools::write_new_file(file, *bytes);
        mark_programs_executable(file, *bytes);
    }
}

// Removes the staging folder after a failure, but only a folder that is surely ours: not yet
// moved, beside the application folder, named as staging folders are.
void remove_install_staging(const std::filesystem::path& staging, const std::filesystem::path& application_folder) {
    if (staging.parent_path() != application_folder.parent_path()) return;
    if (!staging.filename().string().starts_with(kStagingPrefix)) return;
    std::error_code error;
    std::filesystem::remove_all(staging, error);
    if (error) throw std::filesystem::filesystem_error("remove_all", staging, error);
}

void fill_staging(const std::filesystem::path& staging, const std::filesystem::path& data_folder,
                  const ReleasePayload& payload) {
    extract_payload(staging, payload);
    prepare_player_data(data_folder, staging);
    tools::write_new_file(staging / "player-data-location.txt", bytes_of(data_folder.string()));
}

std::string folded(const std::filesystem::path& path) {
    std::string text = std::filesystem::absolute(path).lexically_normal().string();
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::string inner = folded(path);
    std::string outer = folded(folder);
    if (inner == outer) return true;
    if (!outer.ends_with('/')) outer.push_back('/');
    return inner.starts_with(outer);
}

void prepare_player_data(const std::filesystem::path& data_folder, const std::filesystem::path& payload_folder) {
    tools::check_player_data(data_folder);
    std::filesystem::create_directories(data_folder);
    if (!exists_checked(data_folder / "controller.mpk")) {
        tools::write_new_file(data_folder / "controller.mpk", new_blank_controller_pak());
    }
    if (!exists_checked(data_folder / "input.cfg")) {
        std::vector<std::uint8_t> defaults =
            tools::read_file_capped(payload_folder / "defaults" / "input.cfg", tools::kInputConfigCap);
        tools::write_new_file(data_folder / "input.cfg", defaults);
    }
    std::filesystem::create_directories(data_folder / "profile");
}

void create_desktop_shortcut(const std::filesystem::path& application_folder) {
    const std::filesystem::path desktop = platform::user_desktop_folder();
    if (desktop.empty()) fail("Cannot locate your Windows user folder.");
    const std::filesystem::path shortcut = desktop / tools::shortcut_file_name(kShortcutTitle);
    if (exists_checked(shortcut) && !tools::starts_the_launcher(shortcut)) return;
    std::error_code ignored;
    std::filesystem::create_directories(desktop, ignored);
    const std::filesystem::path temporary =
        desktop /
        (".velkor-shortcut-" + std::to_string(platform::current_process_id()) + "-" + tick_count() + ".desktop");
    // As on every desktop, a shortcut that cannot be saved is no reason to fail an installation.
    tools::put_desktop_entry(temporary, shortcut, tools::desktop_entry_text(application_folder, kShortcutTitle));
}

void install_release(const std::filesystem::path& application_folder, const std::filesystem::path& rom,
                     const std::filesystem::path& data_folder, bool create_shortcut, const ReleasePayload& payload) {
    tools::RomImage image = tools::load_rom_file(rom, payload.rom_sha1);
    check_destinations(application_folder, rom, data_folder);
    std::filesystem::create_directories(application_folder.parent_path());

    const std::filesystem::path staging =
        application_folder.parent_path() /
        (kStagingPrefix + std::to_string(platform::current_process_id()) + "-" + tick_count());
    if (!std::filesystem::create_directory(staging)) fail("Cannot create a new installation staging folder.");
    try {
        fill_staging(staging, data_folder, payload);
        if (!platform::move_without_replacing(staging, application_folder, nullptr)) {
            fail("Installation could not finish; existing folders were preserved.");
        }
    } catch (...) {
        remove_install_staging(staging, application_folder);
        throw;
    }
    tools::save_rom_location(data_folder, rom);
    if (create_shortcut) create_desktop_shortcut(application_folder);
    tools::release_rom_image(image);
}

}  // namespace velkor::setup
