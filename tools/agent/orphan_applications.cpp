// Removing what killed updates left. Only a folder that is surely an update's own is removed:
// one of the agent's update names for this edition, a real folder (not a link), recorded as
// belonging to this player-data folder by the setup program, and kept by nothing: not the
// running application, not the record's current or previous one. Without a readable record the
// agent cannot tell what a rollback still needs, so it removes nothing.
#include "tools/agent/orphan_applications.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/agent/agent_files.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/rollback_record.h"
#include "tools/shared/whole_files.h"

namespace velkor::agent {

namespace {

constexpr std::uintmax_t kLocationCap = 32768;

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string update_folder_start(const std::string& edition) { return "VelkorZenvar-" + edition + "-Native-"; }

// "<start><tag>-<digits>" with a tag of at least one character.
bool is_update_folder_name(const std::string& name, const std::string& edition) {
    const std::string start = update_folder_start(edition);
    if (!name.starts_with(start)) return false;
    const std::string_view rest = std::string_view(name).substr(start.size());
    const std::size_t dash = rest.rfind('-');
    return dash != std::string_view::npos && dash > 0 && all_digits(rest.substr(dash + 1));
}

// The folders the record keeps; empty when there is a record that cannot be read.
std::optional<std::set<std::filesystem::path>> kept_folders(const AgentContext& context) {
    std::set<std::filesystem::path> kept = {tools::comparable_folder(context.application_folder)};
    if (!something_at(context.data_folder / tools::kRollbackRecordName)) return kept;
    try {
        const nlohmann::json record = tools::read_rollback_record(context.data_folder);
        for (const char* catalog : {"current", "previous"}) {
            kept.insert(tools::comparable_folder(record.at(catalog).at("path").get<std::string>()));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return kept;
}

bool belongs_to_player_data(const std::filesystem::path& folder, const AgentContext& context) {
    try {
        std::vector<std::uint8_t> text = read_update_file(folder / "player-data-location.txt", kLocationCap);
        return tools::comparable_folder(std::string(text.begin(), text.end())) ==
               tools::comparable_folder(context.data_folder);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string update_folder_name(const std::string& edition, const std::string& tag, const std::string& tick_count) {
    return update_folder_start(edition) + tag + "-" + tick_count;
}

void remove_orphan_applications(const AgentContext& context) {
    const std::optional<std::set<std::filesystem::path>> kept = kept_folders(context);
    if (!kept) return;
    const std::filesystem::path parent = tools::comparable_folder(context.application_folder).parent_path();
    std::vector<std::filesystem::path> orphans;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code status_error;
        if (entry->is_symlink(status_error) || !entry->is_directory(status_error)) continue;
        if (!is_update_folder_name(entry->path().filename().string(), context.edition)) continue;
        if (kept->contains(tools::comparable_folder(entry->path()))) continue;
        if (belongs_to_player_data(entry->path(), context)) orphans.push_back(entry->path());
    }
    for (const std::filesystem::path& orphan : orphans) std::filesystem::remove_all(orphan, error);
}

}  // namespace velkor::agent
