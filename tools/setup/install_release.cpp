// The installation. Three rules shape it: an existing application folder is never touched (the
// target must not exist, everything is extracted into a staging folder beside it, and the
// staging folder becomes the application folder in one move that refuses an existing name);
// every file matches its manifest digest before it is written; existing player data are only
// examined and completed, never overwritten. A failure before the move removes the staging
// folder, so nothing half-installed is left to be mistaken for an installation.
//
// A run can also be killed at any moment, and the next run must then finish the job. So every
// new file appears whole or not at all (tools::write_new_file), staging folders and partial
// files whose writer has ended are removed by the next run, and on a first installation
// everything the installation needs (the saved ROM location, the new shortcut) is written
// before the move: the application folder becomes visible only as a working installation, and
// until then a run finds no folder in its way. Where these files exist already, they are
// replaced only after the move, so that a failed installation leaves the installed version's
// own settings as they were.
#include "tools/setup/install_release.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/desktop_folder.h"
#include "platform/durable_file.h"
#include "platform/monotonic_clock.h"
#include "platform/running_program.h"
#ifdef _WIN32
#include "platform/shell_link.h"
#endif
#include "tools/setup/blank_controller_pak.h"
#include "tools/shared/desktop_shortcut.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/installation_checks.h"
#include "tools/shared/program_names.h"
#include "tools/shared/rom_image.h"
#include "tools/shared/rom_location.h"
#include "tools/shared/whole_files.h"

namespace velkor::setup {

namespace {

constexpr const char* kStagingPrefix = ".velkor-install-";
constexpr const char* kShortcutTemporaryPrefix = ".velkor-shortcut-";
constexpr const char* kRomLocationTemporaryPrefix = "rom-location-";
constexpr const char* kDamaged = "Installer files are damaged. Download the installer again.";
constexpr const char* kCouldNotFinish = "Installation could not finish; existing folders were preserved.";
constexpr const char* kNotConfirmed =
    "Velkor was installed, but the system could not confirm that the installation reached the disk.";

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

// The process id in a name "<prefix><process id><suffix>" or "<prefix><process id>-<milliseconds>
// <suffix>"; empty for any other name.
std::optional<std::uint32_t> writer_of(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    auto all_digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dash = name.find('-');
    const std::string_view id = name.substr(0, dash);
    if (!all_digits(id) || id.size() > 10) return std::nullopt;
    if (dash != std::string_view::npos && !all_digits(name.substr(dash + 1))) return std::nullopt;
    const unsigned long long value = std::stoull(std::string(id));
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Removes what killed runs left in `folder` under names made by `writer_of`'s rule: staging
// folders (with everything in them) or temporary files. A name that is a link, or of the other
// kind, or whose writer still runs, stays; so does what cannot be removed (it is in no one's way:
// each run makes names of its own).
void remove_abandoned(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix,
                      bool folders) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::optional<std::uint32_t> writer = writer_of(entry->path().filename().string(), prefix, suffix);
        std::error_code status_error;
        if (!writer || entry->is_symlink(status_error)) continue;
        const bool kind_matches = folders ? entry->is_directory(status_error) : entry->is_regular_file(status_error);
        if (!kind_matches || !tools::writer_has_ended(*writer)) continue;
        std::filesystem::remove_all(entry->path(), status_error);
    }
}

void fill_staging(const std::filesystem::path& staging, const std::filesystem::path& data_folder,
                  const ReleasePayload& payload) {
    extract_payload(staging, payload);
    prepare_player_data(data_folder, staging);
    tools::write_new_file(staging / "player-data-location.txt", bytes_of(data_folder.string()));
}

// The shortcut in the desktop's own form: a shell link on Windows, a desktop entry file elsewhere.
// The writer comes first, before the desktop is looked at, so that a system that cannot make
// shortcuts installs without one and without a complaint.
#ifdef _WIN32
// The program the shortcut at `shortcut` starts, as the link stores it.
std::optional<std::filesystem::path> shortcut_program(const std::filesystem::path& shortcut) {
    std::unique_ptr<platform::ShellLink> link = platform::ShellLink::create();
    if (!link || !link->load(shortcut, platform::ShellLinkAccess::read)) return std::nullopt;
    std::filesystem::path target = link->stored_target();
    if (target.empty()) return std::nullopt;
    return target;
}

class ShortcutWriter {
public:
    // Empty when the system gives no shell link object.
    static std::optional<ShortcutWriter> make() {
        std::unique_ptr<platform::ShellLink> link = platform::ShellLink::create();
        if (!link) return std::nullopt;
        link->set_description(kShortcutTitle);
        return ShortcutWriter(std::move(link));
    }

    // True when the shortcut at `shortcut` starts a launcher, in whatever folder: it is then
    // re-pointed, keeping the description it has.
    bool may_replace(const std::filesystem::path& shortcut) {
        return link_->load(shortcut, platform::ShellLinkAccess::read_write) &&
               link_->stored_target().filename() == tools::kLauncherProgram;
    }

    // Saves the shortcut to the launcher of `application_folder` as `temporary` and moves it over
    // `shortcut`; false, with no temporary file left, when any step fails.
    bool put(const std::filesystem::path& temporary, const std::filesystem::path& shortcut,
             const std::filesystem::path& application_folder) {
        const std::filesystem::path launcher = application_folder / tools::kLauncherProgram;
        const bool done = link_->set_target(launcher) && link_->set_arguments("") &&
                          link_->set_working_folder(application_folder) && link_->set_icon(launcher, 0) &&
                          link_->save(temporary) && platform::replace_file_durably(temporary, shortcut, nullptr);
        std::error_code ignored;
        if (!done) std::filesystem::remove(temporary, ignored);
        return done;
    }

private:
    explicit ShortcutWriter(std::unique_ptr<platform::ShellLink> link) : link_(std::move(link)) {}
    std::unique_ptr<platform::ShellLink> link_;
};
#else
std::optional<std::filesystem::path> shortcut_program(const std::filesystem::path& shortcut) {
    return tools::desktop_entry_program(shortcut);
}

class ShortcutWriter {
public:
    static std::optional<ShortcutWriter> make() { return ShortcutWriter(); }

    bool may_replace(const std::filesystem::path& shortcut) { return tools::starts_the_launcher(shortcut); }

    bool put(const std::filesystem::path& temporary, const std::filesystem::path& shortcut,
             const std::filesystem::path& application_folder) {
        return tools::put_desktop_entry(temporary, shortcut,
                                        tools::desktop_entry_text(application_folder, kShortcutTitle));
    }
};
#endif

std::filesystem::path desktop_shortcut_path() {
    const std::filesystem::path desktop = platform::user_desktop_folder();
    if (desktop.empty()) fail("Cannot locate your Windows user folder.");
    return desktop / tools::shortcut_file_name(kShortcutTitle);
}

// What a first installation wrote before its move.
struct FirstInstallFiles {
    bool rom_location = false;
    bool shortcut = false;
};

// On a first installation (no saved ROM location, no shortcut yet) these are part of what makes
// the installation work, so they are written before the folder appears; nothing installed before
// depends on them.
FirstInstallFiles write_first_install_files(const std::filesystem::path& application_folder,
                                            const std::filesystem::path& rom, const std::filesystem::path& data_folder,
                                            bool create_shortcut) {
    FirstInstallFiles written;
    if (!exists_checked(data_folder / "rom-location.txt")) {
        tools::save_rom_location(data_folder, rom);
        written.rom_location = true;
    }
    if (create_shortcut && !exists_checked(desktop_shortcut_path())) {
        create_desktop_shortcut(application_folder);
        written.shortcut = true;
    }
    return written;
}

// A shortcut made for a first installation that then failed starts nothing: it goes again, unless
// it has been changed to start something else meanwhile.
void remove_first_install_shortcut(const FirstInstallFiles& written, const std::filesystem::path& application_folder) {
    if (!written.shortcut) return;
    const std::filesystem::path shortcut = desktop_shortcut_path();
    std::optional<std::filesystem::path> program = shortcut_program(shortcut);
    if (!program || *program != application_folder / tools::kLauncherProgram) return;
    std::error_code ignored;
    std::filesystem::remove(shortcut, ignored);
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
    tools::remove_abandoned_partial_files(data_folder);
    remove_abandoned(data_folder, kRomLocationTemporaryPrefix, ".tmp", false);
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
    std::optional<ShortcutWriter> writer = ShortcutWriter::make();
    if (!writer) return;
    const std::filesystem::path shortcut = desktop_shortcut_path();
    const std::filesystem::path desktop = shortcut.parent_path();
    if (exists_checked(shortcut) && !writer->may_replace(shortcut)) return;
    std::error_code ignored;
    std::filesystem::create_directories(desktop, ignored);
    remove_abandoned(desktop, kShortcutTemporaryPrefix, tools::kShortcutSuffix, false);
    const std::filesystem::path temporary =
        desktop / (kShortcutTemporaryPrefix + std::to_string(platform::current_process_id()) + "-" + tick_count() +
                   tools::kShortcutSuffix);
    // As on every desktop, a shortcut that cannot be saved is no reason to fail an installation.
    writer->put(temporary, shortcut, application_folder);
}

void install_release(const std::filesystem::path& application_folder, const std::filesystem::path& rom,
                     const std::filesystem::path& data_folder, bool create_shortcut, const ReleasePayload& payload) {
    tools::RomImage image = tools::load_rom_file(rom, payload.rom_sha1);
    check_destinations(application_folder, rom, data_folder);
    std::filesystem::create_directories(application_folder.parent_path());
    remove_abandoned(application_folder.parent_path(), kStagingPrefix, "", true);

    const std::filesystem::path staging =
        application_folder.parent_path() /
        (kStagingPrefix + std::to_string(platform::current_process_id()) + "-" + tick_count());
    if (!std::filesystem::create_directory(staging)) fail("Cannot create a new installation staging folder.");
    FirstInstallFiles first;
    platform::MoveStep failed = platform::MoveStep::none;
    try {
        fill_staging(staging, data_folder, payload);
        first = write_first_install_files(application_folder, rom, data_folder, create_shortcut);
        if (!platform::move_without_replacing(staging, application_folder, nullptr, &failed) &&
            failed != platform::MoveStep::flush) {
            fail(kCouldNotFinish);
        }
    } catch (...) {
        remove_first_install_shortcut(first, application_folder);
        remove_install_staging(staging, application_folder);
        throw;
    }
    if (!first.rom_location) tools::save_rom_location(data_folder, rom);
    if (create_shortcut && !first.shortcut) create_desktop_shortcut(application_folder);
    tools::release_rom_image(image);
    // The folder has its name, but the system did not say that the name is on the disk.
    if (failed == platform::MoveStep::flush) fail(kNotConfirmed);
}

}  // namespace velkor::setup
