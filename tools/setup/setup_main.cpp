// The setup program's start. With "--install" it installs from its command line and reports a
// failure on standard error; otherwise it opens its window, where the player must pick and
// verify the ROM even when "--rom" was given. The release's files are read from the payload
// appended to the program's own file.
#include "tools/setup/setup_main.h"

#include <exception>
#include <stdexcept>

#include "platform/data_folder.h"
#include "platform/running_program.h"
#include "tools/setup/install_release.h"
#include "tools/setup/setup_window.h"
#include "tools/shared/failure_report.h"
#include "tools/shared/launch_options.h"
#include "tools/shared/payload_archive.h"
#include "tools/shared/rom_image.h"

namespace velkor::setup {

namespace {

// The lookup closure is stored in a std::function, which must be copyable, so the archive sits
// behind a shared_ptr: it is opened once, and every copy of the payload reads the same one.
// rom_sha1 is kept as a view, so the text behind `identity` has to outlive the payload.
ReleasePayload own_payload(const tools::ReleaseIdentity& identity) {
    auto archive = std::make_shared<std::optional<tools::PayloadArchive>>(
        tools::PayloadArchive::open(platform::executable_file()));
    return {identity.manifest, identity.rom_sha1,
            [archive](std::uint64_t id) -> std::optional<std::vector<std::uint8_t>> {
                // An archive that could not be opened is not reported here; it shows up as every
                // entry being absent.
                if (!archive->has_value()) return std::nullopt;
                return (*archive)->bytes(id);
            }};
}

int run(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity) {
    const std::filesystem::path product = platform::user_data_folder() / "VelkorZenvarOriginal";
    // With an empty base `product` would be a relative path, so this check has to come before
    // anything is built from it.
    if (platform::user_data_folder().empty()) throw std::runtime_error("Cannot locate your Windows user folder.");
    if (platform::executable_path().empty()) throw std::runtime_error("Cannot locate this application.");
    const tools::LaunchOptions options = tools::parse_launch_options(arguments);
    const std::filesystem::path data_folder = options.data_folder.value_or(product / "PlayerData");
    const std::filesystem::path application_folder =
        options.application_folder.value_or(product / ("App-Remastered-Native-v" + std::string(identity.version)));
    const ReleasePayload payload = own_payload(identity);

    if (options.install) {
        if (!options.rom) throw std::runtime_error("A supported original US ROM is required BEFORE installation.");
        install_release(application_folder, *options.rom, data_folder, !options.no_shortcut, payload);
        return 0;
    }
    SetupWindowSettings settings;
    settings.application_folder = application_folder;
    settings.shortcut_allowed = !options.no_shortcut;
    // Only the exception matters to the window, so the loaded image is released at once.
    settings.check_rom = [&identity](const std::filesystem::path& rom) {
        tools::RomImage image = tools::load_rom_file(rom, identity.rom_sha1);
        tools::release_rom_image(image);
    };
    // The player-data folder comes from the command line or its default; the window passes only
    // the other three choices. Capturing by reference works because run_setup_window returns
    // before these locals go.
    settings.install = [&](const std::filesystem::path& folder, const std::filesystem::path& rom, bool shortcut) {
        install_release(folder, rom, data_folder, shortcut, payload);
    };
    // Cancelling also returns true, so closing the window without installing exits with 0.
    if (!run_setup_window(settings)) throw std::runtime_error("Cannot open the installer window.");
    return 0;
}

}  // namespace

int setup_main(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity) {
    try {
        return run(arguments, identity);
    } catch (const std::exception& error) {
        // The raw arguments are examined again because parsing them may be what threw.
        tools::report_failure(error.what(), tools::asks_for_batch_run(arguments));
        return 65;
    }
}

}  // namespace velkor::setup
