// The agent's file helpers. The agent reads files written by other programs (the request, the
// new release's identity, catalogues of whole folders), so every read is capped and every
// failure gives the same plain sentence; which file it was is clear from the step.
#include "tools/agent/agent_files.h"

#include <stdexcept>
#include <system_error>

#include "platform/monotonic_clock.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/whole_files.h"

namespace velkor::agent {

std::vector<std::uint8_t> read_update_file(const std::filesystem::path& path, std::uintmax_t cap) {
    try {
        return tools::read_file_capped(path, cap);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Cannot read update file");
    }
}

void check_agent_path(const std::filesystem::path& path) {
    tools::check_folder_safety(
        path, {"An absolute installation/data path is required", "Linked update/data folders are unsupported"});
}

bool something_at(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("exists", path, error);
    }
    return !error && status.type() != std::filesystem::file_type::not_found;
}

std::string tick_count_text() { return std::to_string(platform::monotonic_nanoseconds() / 1000000); }

}  // namespace velkor::agent
