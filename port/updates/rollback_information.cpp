// The rollback check. The record is the update agent's; the game only reads it, and offers a
// rollback only when the record speaks of exactly what is running: the same edition, the same
// release version as "current", and the same application folder. Folders are compared in their
// lexical normal form, so "/opt/velkor", "/opt/velkor/" and "/opt/velkor/." are one folder.
#include "port/updates/rollback_information.h"

#include <stdexcept>

#include "platform/running_program.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/rollback_record.h"

namespace velkor::updates {

namespace {

constexpr std::size_t kLongestApplicationPath = 32767;

bool matches_installation(const nlohmann::json& record, std::string_view installed, std::string_view edition) {
    if (record.at("edition").get<std::string>() != edition) return false;
    return tools::parse_release_version(record.at("current").at("version").get<std::string>()) ==
           tools::parse_release_version(installed);
}

}  // namespace

std::string rollback_previous_version(const std::filesystem::path& player_data_folder, std::string_view installed,
                                      std::string_view edition, const std::filesystem::path& application_folder) {
    std::error_code error;
    if (!std::filesystem::exists(player_data_folder / tools::kRollbackRecordName, error)) return "";
    return previous_version_in(tools::read_rollback_record(player_data_folder), installed, edition, application_folder);
}

std::string previous_version_in(const nlohmann::json& record, std::string_view installed, std::string_view edition,
                                const std::filesystem::path& application_folder) {
    if (!matches_installation(record, installed, edition)) {
        throw std::runtime_error("Rollback history does not match this installed edition/version");
    }
    if (!application_folder.empty()) {
        std::filesystem::path recorded(record.at("current").at("path").get<std::string>());
        if (tools::comparable_folder(recorded) != tools::comparable_folder(application_folder)) {
            throw std::runtime_error("Rollback belongs to another installation folder");
        }
    }
    std::string previous = record.at("previous").at("version").get<std::string>();
    tools::parse_release_version(previous);
    return previous;
}

std::filesystem::path application_folder() {
    std::filesystem::path executable = platform::executable_path();
    if (executable.empty() || executable.native().size() > kLongestApplicationPath) {
        throw std::runtime_error("Cannot locate application");
    }
    return executable.parent_path();
}

}  // namespace velkor::updates
