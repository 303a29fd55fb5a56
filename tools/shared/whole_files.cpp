// Whole-file reads and writes for the small programs. A capped read checks the size before it
// allocates, so a huge or growing file cannot exhaust memory, and refuses anything that is not a
// regular file, so a pipe cannot stall it. A create-new write never replaces what is there, and
// never leaves a short file under the new name: a file that exists was written whole (a blank
// Controller Pak of 0 bytes would otherwise make every later install refuse the player's "save").
// Its partial file carries the writer's process id, so a later run can tell a partial file of a
// killed run from one being written.
#include "tools/shared/whole_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/process_list.h"
#include "platform/running_program.h"

namespace velkor::tools {

namespace {

constexpr const char* kUnreadable = "A required file is missing or unreadable.";
constexpr const char* kInvalidSize = "Invalid file size.";
constexpr const char* kIncomplete = "A required file could not be read completely.";
constexpr const char* kCannotCreate = "Cannot create a new installation file. Existing files are preserved.";
constexpr const char* kCannotFinish = "Cannot finish writing installation files.";
constexpr const char* kPartialSuffix = ".partial";

void require_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)) || error) {
        throw std::runtime_error(kUnreadable);
    }
}

bool something_exists_at(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// The writer's process id of a partial file's name, empty for any other name.
std::optional<std::uint32_t> partial_file_writer(std::string_view name) {
    if (!name.ends_with(kPartialSuffix)) return std::nullopt;
    name.remove_suffix(std::string_view(kPartialSuffix).size());
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    std::string_view digits = name.substr(dash + 1);
    std::uint32_t id = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

}  // namespace

std::vector<std::uint8_t> read_file_capped(const std::filesystem::path& path, std::uintmax_t cap) {
    require_regular_file(path);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) throw std::runtime_error(kUnreadable);
    std::streamoff size = file.tellg();
    if (!file || size < 0 || static_cast<std::uintmax_t>(size) > cap) throw std::runtime_error(kInvalidSize);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file || file.gcount() != static_cast<std::streamsize>(bytes.size())) {
        throw std::runtime_error(kIncomplete);
    }
    return bytes;
}

void write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (something_exists_at(path)) throw std::runtime_error(kCannotCreate);
    const std::filesystem::path partial = partial_file_path(path, platform::current_process_id());
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);  // this process is not writing it: left by an earlier one
    if (!platform::write_new_file_durably(partial, bytes, nullptr)) throw std::runtime_error(kCannotFinish);
    platform::MoveStep failed = platform::MoveStep::none;
    if (platform::move_without_replacing(partial, path, nullptr, &failed)) return;
    // After a failed flush the whole file is in place already; after a failed move it is not.
    if (failed == platform::MoveStep::flush) throw std::runtime_error(kCannotFinish);
    std::filesystem::remove(partial, ignored);
    throw std::runtime_error(something_exists_at(path) ? kCannotCreate : kCannotFinish);
}

std::filesystem::path partial_file_path(const std::filesystem::path& path, std::uint32_t process_id) {
    std::filesystem::path partial = path;
    partial += "-" + std::to_string(process_id) + kPartialSuffix;
    return partial;
}

bool is_partial_file_name(std::string_view name) { return partial_file_writer(name).has_value(); }

bool writer_has_ended(std::uint32_t process_id) {
    if (process_id == platform::current_process_id()) return true;
    std::optional<std::vector<platform::RunningProcess>> processes = platform::running_processes();
    if (!processes) return false;
    return std::none_of(processes->begin(), processes->end(),
                        [process_id](const platform::RunningProcess& process) { return process.id == process_id; });
}

void remove_abandoned_partial_files(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::optional<std::uint32_t> writer = partial_file_writer(entry->path().filename().string());
        std::error_code status_error;
        if (!writer || entry->is_symlink(status_error) || !entry->is_regular_file(status_error)) continue;
        if (writer_has_ended(*writer)) std::filesystem::remove(entry->path(), status_error);
    }
}

}  // namespace velkor::tools
