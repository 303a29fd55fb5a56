// Rollback. The record is only believed after it is proved to describe the running
// installation (edition, folder and version), and the retained application is only started
// again after every catalogued file matches and its own launcher verifies it. Both folders stay
// where they are, so a second rollback switches back under the same checks.
#include "tools/agent/rollback.h"

#include <stdexcept>

#include "tools/agent/agent_files.h"
#include "tools/agent/file_catalog.h"
#include "tools/agent/player_data_snapshot.h"
#include "tools/agent/program_runs.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/rollback_record.h"

namespace velkor::agent {

namespace {

bool describes_running_installation(const nlohmann::json& record, const AgentContext& context) {
    const nlohmann::json& current = record.at("current");
    return record.at("edition") == context.edition &&
           tools::comparable_folder(current.at("path").get<std::string>()) ==
               tools::comparable_folder(context.application_folder) &&
           tools::parse_release_version(current.at("version").get<std::string>()) ==
               tools::parse_release_version(context.version);
}

}  // namespace

std::filesystem::path rollback_release(const AgentContext& context, const ShortcutActivator& activate_shortcut) {
    check_agent_path(context.application_folder);
    check_agent_path(context.data_folder);
    nlohmann::json record = tools::read_rollback_record(context.data_folder);
    if (!describes_running_installation(record, context)) {
        throw std::runtime_error("Rollback does not match this installed edition/version");
    }
    const PlayerDataSnapshot before = scan_player_data(context.data_folder);
    const std::filesystem::path target = verify_retained_application(record.at("previous"), context);
    if (target == tools::comparable_folder(context.application_folder)) {
        throw std::runtime_error("Rollback target is the current application");
    }
    run_launcher_verify_application(target);
    check_player_data_preserved(before, context.data_folder);
    std::swap(record["current"], record["previous"]);
    activate_application(context.data_folder, record, target, context.edition, activate_shortcut);
    return target;
}

}  // namespace velkor::agent
