// Whole-file reads and writes for the small programs. A capped read checks the size before it
// allocates, so a huge or growing file cannot exhaust memory, and refuses anything that is not a
// regular file, so a pipe cannot stall it. A create-new write never replaces what is there.
#include "tools/shared/whole_files.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/durable_file.h"

namespace velkor::tools {

namespace {

constexpr const char* kUnreadable = "A required file is missing or unreadable.";
constexpr const char* kInvalidSize = "Invalid file size.";
constexpr const char* kIncomplete = "A required file could not be read completely.";
constexpr const char* kCannotCreate = "Cannot create a new installation file. Existing files are preserved.";
constexpr const char* kCannotFinish = "Cannot finish writing installation files.";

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
    if (!platform::write_new_file_durably(path, bytes, nullptr)) throw std::runtime_error(kCannotFinish);
}

}  // namespace velkor::tools
