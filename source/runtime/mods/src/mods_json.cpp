// The reader and writer of mods.json. The reader never fails loudly: a missing or damaged file
// means the defaults (no saved enabling, opening order), which is what a player who never
// touched the mods menu has. The writer replaces the file safely, so a crash mid-write leaves
// the previous choices; and what the file says of mods a run did not open is written back as
// it was, so a mod that is away for one run comes back in its place.
#include "runtime/mods/mods_json.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/base/safe_file.h"

namespace runtime::mods {

namespace {

using nlohmann::json;

json parse_file(std::ifstream file) {
    if (!file) return json::value_t::discarded;
    return json::parse(file, nullptr, false);
}

bool all_strings(const json& value) {
    if (!value.is_array()) return false;
    for (const json& element : value) {
        if (!element.is_string()) return false;
    }
    return true;
}

}  // namespace

bool read_mods_json(const std::filesystem::path& path, std::string& latest_game_mode, std::set<std::string>& enabled,
                    std::vector<std::string>& order) {
    json root = parse_file(std::ifstream(path, std::ios::binary));
    if (root.is_discarded()) root = parse_file(runtime::open_backup_input_file(path));
    if (root.is_discarded()) return false;
    if (!root.is_object()) return true;
    if (auto found = root.find("enabled_mods"); found != root.end() && all_strings(*found)) {
        for (const json& id : *found) enabled.insert(id.get<std::string>());
    }
    order.clear();
    if (auto found = root.find("mod_order"); found != root.end() && all_strings(*found)) {
        for (const json& id : *found) order.push_back(id.get<std::string>());
    }
    if (auto found = root.find("latest_game_mode"); found != root.end()) {
        latest_game_mode = found->is_string() ? found->get<std::string>() : std::string();
    }
    return true;
}

bool write_mods_json(const std::filesystem::path& path, const std::string& latest_game_mode,
                     const std::set<std::string>& enabled, const std::vector<std::string>& order, std::string* error) {
    const json object = {{"enabled_mods", enabled}, {"latest_game_mode", latest_game_mode}, {"mod_order", order}};
    // Ids taken from file names need not be UTF-8: they are written with replacement characters.
    return runtime::write_file_safely(path, object.dump(4, ' ', false, json::error_handler_t::replace), error);
}

AbsentModRecords::AbsentModRecords(const std::vector<std::string>& saved_order,
                                   const std::set<std::string>& saved_enabled, const std::set<std::string>& opened) {
    std::vector<std::string> waiting;
    for (const std::string& id : saved_order) {
        if (opened.count(id) == 0) {
            waiting.push_back(id);
            continue;
        }
        std::vector<std::string>& before = listed_before_[id];
        before.insert(before.end(), waiting.begin(), waiting.end());
        waiting.clear();
    }
    listed_last_ = std::move(waiting);
    for (const std::string& id : saved_enabled) {
        if (opened.count(id) == 0) enabled_.insert(id);
    }
}

std::vector<std::string> AbsentModRecords::order_with(const std::vector<std::string>& opened_order) const {
    std::vector<std::string> order;
    for (const std::string& id : opened_order) {
        if (auto before = listed_before_.find(id); before != listed_before_.end()) {
            order.insert(order.end(), before->second.begin(), before->second.end());
        }
        order.push_back(id);
    }
    order.insert(order.end(), listed_last_.begin(), listed_last_.end());
    return order;
}

std::set<std::string> AbsentModRecords::enabled_with(const std::set<std::string>& opened_enabled) const {
    std::set<std::string> enabled = opened_enabled;
    enabled.insert(enabled_.begin(), enabled_.end());
    return enabled;
}

}  // namespace runtime::mods
