#pragma once
// Whether a rollback can be offered: read from the update agent's rollback record, which must
// describe this edition, this version and this installation folder.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velkor::updates {

// The previous release version text of the record in `player_data_folder`, or "" when there
// is no record. Throws when the record cannot be read or does not belong to this installation:
// "Rollback history does not match this installed edition/version", "Rollback belongs to
// another installation folder", "Unsupported release version", the record reader's sentences
// or the JSON library's exceptions. An empty `application_folder` skips the folder check.
std::string rollback_previous_version(const std::filesystem::path& player_data_folder, std::string_view installed,
                                      std::string_view edition, const std::filesystem::path& application_folder);

// The previous release version text of an unsealed `record`, after the same checks.
std::string previous_version_in(const nlohmann::json& record, std::string_view installed, std::string_view edition,
                                const std::filesystem::path& application_folder);

// The folder of the running executable. Throws "Cannot locate application".
std::filesystem::path application_folder();

}  // namespace velkor::updates
