// File catalogues and the switch between applications. A catalogue is what lets a rollback
// months later prove that the application it would start is byte for byte the one that was
// verified then: every file's digest, the folder and the version. Verifying one trusts nothing
// in it beyond that: the folder must be a sibling of the running application, the paths must
// stay inside it, the sizes of the walk are bounded, and the folder must belong to the same
// player data.
#include "tools/agent/file_catalog.h"

#include <stdexcept>
#include <system_error>

#include "tools/agent/agent_files.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/program_names.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/rollback_record.h"

namespace velkor::agent {

namespace {

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

bool names_both_programs(const nlohmann::json& files) {
    return files.contains(tools::kLauncherProgram) && files.contains(tools::kGameProgram);
}

// Building and verifying a catalogue both use this one function, so their digests have the same
// form and can be compared as text. The whole file is read into memory, and one above the cap
// throws instead of being hashed in part.
std::string file_digest(const std::filesystem::path& file) {
    return tools::hex_digest(read_update_file(file, kLargestApplicationFile), "SHA256");
}

// Segments are compared whole: "data/../x" is refused for its ".." segment, while "a..b" is an
// ordinary name. The colon rule also catches drive prefixes such as "C:x".
bool is_unsafe_key(const std::string& key) {
    if (key.starts_with("/") || key.find(':') != std::string::npos) return true;
    for (const std::filesystem::path& segment : std::filesystem::path(key)) {
        if (segment == "." || segment == "..") return true;
    }
    return false;
}

std::filesystem::path normal_folder(const std::string& text) { return tools::comparable_folder(text); }

void verify_catalogued_files(const nlohmann::json& files, const std::filesystem::path& folder) {
    // The type is tested first because the later steps need an object. The count is tested before
    // any file is read: 20000 entries pass, 20001 do not.
    if (!files.is_object() || files.size() > kMostCatalogFiles || !names_both_programs(files)) {
        fail("Invalid rollback file catalog");
    }
    for (const auto& [key, value] : files.items()) {
        // This must come before the join, since joining an absolute path to a folder drops the
        // folder.
        if (is_unsafe_key(key)) fail("Unsafe rollback file path");
        const std::filesystem::path file = folder / key;
        check_agent_path(file);
        const std::string digest = file_digest(file);
        // The type test guards get, which throws its own error for a value that is not a string. A
        // malformed digest and a changed file end in the same refusal.
        if (!value.is_string() || !tools::parse_sha256_digest(value.get<std::string>()) ||
            value.get<std::string>() != digest) {
            fail("The retained application has changed; rollback refused");
        }
    }
}

}  // namespace

nlohmann::json build_file_catalog(const std::filesystem::path& folder, const std::string& version) {
    check_agent_path(folder);
    nlohmann::json files = nlohmann::json::object();
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The link check comes before the file test, because is_regular_file follows a link and
        // would report on its target.
        check_agent_path(entry.path());
        if (!entry.is_regular_file()) continue;
        // Keys are relative and use forward slashes on every system: below "/apps/v1", the file
        // "/apps/v1/data/a.bin" becomes "data/a.bin". That is the form is_unsafe_key accepts and
        // verification joins to the folder again.
        files[entry.path().lexically_relative(folder).generic_string()] = file_digest(entry.path());
    }
    if (!names_both_programs(files)) fail("Previous application is incomplete");
    return {{"files", files}, {"path", folder.string()}, {"version", version}};
}

std::filesystem::path verify_retained_application(const nlohmann::json& catalog, const AgentContext& context) {
    const std::filesystem::path folder = normal_folder(catalog.at("path").get<std::string>());
    check_agent_path(folder);
    // With "/apps/v2" running, "/apps/v1" passes because both have the parent "/apps"; "/other/v1"
    // is refused before any of its files is hashed.
    if (folder.parent_path() != tools::comparable_folder(context.application_folder).parent_path()) {
        fail("Rollback application is outside the installation area");
    }
    tools::parse_release_version(catalog.at("version").get<std::string>());
    verify_catalogued_files(catalog.at("files"), folder);
    std::vector<std::uint8_t> location = read_update_file(folder / "player-data-location.txt", 32768);
    // The whole content of the file is taken as the path, with nothing trimmed here.
    if (normal_folder(std::string(location.begin(), location.end())) != tools::comparable_folder(context.data_folder)) {
        fail("Rollback uses a different player-data folder");
    }
    return folder;
}

void activate_application(const std::filesystem::path& data_folder, const nlohmann::json& record,
                          const std::filesystem::path& application_folder, const std::string& edition,
                          const ShortcutActivator& activator) {
    const std::filesystem::path record_path = data_folder / tools::kRollbackRecordName;
    std::optional<nlohmann::json> old;
    // The old record has to be read before the write below replaces it. If reading it throws,
    // neither the record nor the shortcut has been changed.
    if (something_at(record_path)) old = tools::read_rollback_record(data_folder);
    tools::write_rollback_record(data_folder, record);
    try {
        activator(application_folder, edition);
    } catch (...) {
        if (old) {
            tools::write_rollback_record(data_folder, *old);
        } else {
            std::error_code error;
            // The new record was written just before, so finding nothing to remove counts as a
            // failed recovery as well.
            if (!std::filesystem::remove(record_path, error) || error) {
                fail("Shortcut activation and rollback-history recovery failed; previous application retained");
            }
        }
        // Passes on the activator's own exception unchanged. If putting the record back fails,
        // that failure is thrown in its place and this line is not reached.
        throw;
    }
}

}  // namespace velkor::agent
