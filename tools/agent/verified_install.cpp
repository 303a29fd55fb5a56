// The agent's install. Nothing is deleted and nothing is recorded until the new application has
// proved itself: the setup program is the verified file itself (held open from the digest check
// to its start, so its name cannot be swapped meanwhile), the running application and the
// player data are proved intact before and after it ran, the new folder must carry the
// requested release's identity and pass its own launcher's start-up checks. Only then are both
// applications catalogued into the rollback record and the shortcut re-pointed. What the agent
// does delete is what earlier updates killed half way left: whole application folders that no
// record names (the setup program removes its own staging folders).
#include "tools/agent/verified_install.h"

#include <stdexcept>

#include "platform/path_text.h"
#include "tools/agent/agent_files.h"
#include "tools/agent/file_catalog.h"
#include "tools/agent/orphan_applications.h"
#include "tools/agent/player_data_snapshot.h"
#include "tools/agent/program_runs.h"
#include "tools/shared/program_names.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/release_source.h"

namespace velkor::agent {

namespace {

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

constexpr std::uintmax_t kSmallFileCap = 32768;

platform::OpenedProgram open_verified_setup_program(const std::filesystem::path& setup_path,
                                                    const ReleaseCandidate& candidate) {
    std::optional<platform::OpenedProgram> setup = platform::OpenedProgram::open(setup_path);
    if (!setup) fail("Cannot lock the installer for verification");
    std::optional<std::vector<std::uint8_t>> bytes = setup->read_whole(candidate.size);
    if (!bytes) fail("Cannot read update file");
    tools::verify_download_digest(candidate.size, candidate.sha256, *bytes);
    if (!setup->allow_running()) fail("Cannot start the verified installer");
    return std::move(*setup);
}

std::filesystem::path saved_rom(const std::filesystem::path& data_folder) {
    std::vector<std::uint8_t> bytes = read_update_file(data_folder / "rom-location.txt", kSmallFileCap);
    std::string text(bytes.begin(), bytes.end());
    platform::utf8_to_utf16(text);
    return text;
}

#ifdef _WIN32
constexpr const char* kReleasePlatform = "windows-x64";
#else
constexpr const char* kReleasePlatform = "linux-x64";
#endif

void check_release_identity(const std::filesystem::path& folder, const AgentContext& context,
                            const ReleaseCandidate& candidate) {
    std::vector<std::uint8_t> bytes = read_update_file(folder / "release.json", kSmallFileCap);
    const nlohmann::json release = nlohmann::json::parse(bytes.begin(), bytes.end());
    const bool matches = release.at("schema") == 1 && release.at("port") == "velkorzenvar" &&
                         release.at("platform") == kReleasePlatform && release.at("runtime") == "Native" &&
                         release.at("channel") == "experimental" && release.at("edition") == context.edition &&
                         tools::parse_release_version(release.at("version").get<std::string>()) ==
                             tools::parse_release_version(candidate.tag);
    if (!matches) {
        fail("Installed release identity does not match the selected update; previous application retained");
    }
}

}  // namespace

std::filesystem::path install_verified_release(const AgentContext& context, const ReleaseCandidate& candidate,
                                               const std::filesystem::path& setup_path,
                                               const InstallerRunner& run_installer,
                                               const ShortcutActivator& activate_shortcut) {
    check_agent_path(context.application_folder);
    check_agent_path(context.data_folder);
    check_agent_path(setup_path);
    tools::parse_release_version(context.version);
    tools::parse_release_version(candidate.tag);
    tools::release_asset_name(context.edition, candidate.tag, "");

    // Program files here carry no publisher signature: the published digest is the proof.
    const platform::OpenedProgram setup = open_verified_setup_program(setup_path, candidate);
    run_launcher_verify_application(context.application_folder);
    const nlohmann::json previous = build_file_catalog(context.application_folder, context.version);
    const PlayerDataSnapshot before = scan_player_data(context.data_folder);

    remove_orphan_applications(context);
    const std::filesystem::path new_folder = context.application_folder.parent_path() /
                                             update_folder_name(context.edition, candidate.tag, tick_count_text());
    check_agent_path(new_folder);
    if (something_at(new_folder)) fail("Update destination already exists");
    const std::filesystem::path rom = saved_rom(context.data_folder);

    const int exit_code = run_installer(setup, setup_path, new_folder, rom, context.data_folder);
    if (exit_code != 0 || !something_at(new_folder / tools::kLauncherProgram)) {
        fail("Installation cancelled or incomplete; the previous application is retained");
    }
    check_release_identity(new_folder, context, candidate);
    run_launcher_preflight(new_folder, context.edition);
    check_player_data_preserved(before, context.data_folder);
    verify_retained_application(previous, context);
    const nlohmann::json current = build_file_catalog(new_folder, candidate.tag);
    const nlohmann::json record = {
        {"schema", 1}, {"edition", context.edition}, {"current", current}, {"previous", previous}};
    activate_application(context.data_folder, record, new_folder, context.edition, activate_shortcut);
    return new_folder;
}

}  // namespace velkor::agent
