// The rollback record reader on any bytes. Each input is taken twice: as the file's bytes as
// they are (which almost never unseal, and must then fail cleanly), and as the plain text of a
// record, sealed first by the user data protection under a key of the run's own, so the strict
// parse, the schema check and the game's checks of edition, versions and folder see it. Both
// may refuse only with an exception; an accepted record's previous version is a release version.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/user_data_protection.h"
#include "port/updates/rollback_information.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/rollback_record.h"

namespace {

// The run's own data folder, so the key made for sealing belongs to this run only.
void use_private_data_folder() {
    static const bool done = [] {
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("velkor-rollback-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        static const std::filesystem::path made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return true;
    }();
    (void)done;
}

void read_record(const std::vector<std::uint8_t>& sealed) {
    try {
        nlohmann::json record = velkor::tools::parse_rollback_record(sealed);
        std::string previous = velkor::updates::previous_version_in(record, "0.3.3", "original", "/opt/velkor/app");
        try {
            velkor::tools::parse_release_version(previous);
        } catch (const std::exception&) {
            __builtin_trap();  // an accepted record offers only a release version
        }
    } catch (const std::exception&) {
        // Refusing a record is an answer; only a crash or a broken promise is a finding.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    use_private_data_folder();
    if (size > velkor::tools::kRollbackRecordCap) return 0;
    read_record(std::vector<std::uint8_t>(data, data + size));
    std::optional<std::vector<std::uint8_t>> sealed = platform::protect_for_user({data, size});
    if (!sealed) __builtin_trap();
    read_record(*sealed);
    return 0;
}
