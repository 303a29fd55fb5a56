// Writing the update request. The launcher names the file and watches for it, so the game only
// ever creates it new, in the player-data folder and nowhere else: a request that is already
// there is the launcher's to act on, and a request elsewhere is not one the launcher asked for.
#include "port/updates/update_request.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/durable_file.h"
#include "tools/shared/folder_safety.h"

namespace velkor::updates {

namespace {

std::filesystem::path request_path(const std::filesystem::path& player_data_folder) {
    const char* named = std::getenv("VELKOR_UPDATE_REQUEST");
    if (named == nullptr || *named == '\0') {
        throw std::runtime_error("Start Velkor with the installed launcher to install updates");
    }
    std::filesystem::path path(named);
    // Without a player-data folder there is no place a request may go.
    if (!player_data_folder.is_absolute() || !path.has_filename() ||
        tools::comparable_folder(path.parent_path()) != tools::comparable_folder(player_data_folder)) {
        throw std::runtime_error("Invalid update request folder");
    }
    return path;
}

}  // namespace

void write_update_request(const nlohmann::json& request, const std::filesystem::path& player_data_folder) {
    const std::filesystem::path path = request_path(player_data_folder);
    const std::string text = request.dump();
    platform::NewFileStep failed_step = platform::NewFileStep::none;
    if (platform::write_new_file_durably(
            path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            nullptr, &failed_step)) {
        return;
    }
    if (failed_step == platform::NewFileStep::create || failed_step == platform::NewFileStep::name_taken) {
        throw std::runtime_error("An update request already exists");
    }
    throw std::runtime_error("Cannot queue installation");
}

}  // namespace velkor::updates
