// Safe file replacement. Copying the new content over the old file in place would leave a
// truncated file after a crash, and a truncated file still opens, so the backup would never be
// used. Instead the new content is flushed under a temporary name, the previous file is kept
// as a flushed backup, and a rename (atomic on one file system) swaps the new file in.
#include "runtime/base/safe_file.h"

#include <atomic>
#include <vector>

#include "platform/durable_file.h"

namespace runtime {

namespace {

std::atomic<SafeWriteStep> g_interruption{SafeWriteStep::None};

bool interrupted_at(SafeWriteStep step) {
    SafeWriteStep expected = step;
    return g_interruption.compare_exchange_strong(expected, SafeWriteStep::None);
}

bool keep_backup(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return true;
    std::vector<std::uint8_t> previous = read_whole_file(path);
    if (previous.empty() && std::filesystem::file_size(path, error) != 0) return false;
    return platform::write_file_durably(append_path_suffix(path, ".bak"), previous, nullptr);
}

}  // namespace

std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::streamoff size = file.tellg();
    if (size <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

std::filesystem::path append_path_suffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path result = path;
    result += std::filesystem::path(std::u8string(suffix.begin(), suffix.end()));
    return result;
}

bool write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return platform::write_file_durably(append_path_suffix(path, ".temp"), bytes, nullptr);
}

bool finalize_output_file(const std::filesystem::path& path) {
    if (interrupted_at(SafeWriteStep::AfterTemporaryWrite)) return false;
    if (!keep_backup(path)) return false;
    if (interrupted_at(SafeWriteStep::AfterBackup)) return false;
    return platform::replace_file_durably(append_path_suffix(path, ".temp"), path, nullptr);
}

bool write_file_safely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return write_output_file(path, bytes) && finalize_output_file(path);
}

bool write_file_safely(const std::filesystem::path& path, const std::string& text) {
    return write_file_safely(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::ifstream open_input_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (file) return file;
    return open_backup_input_file(path);
}

std::ifstream open_backup_input_file(const std::filesystem::path& path) {
    return std::ifstream(append_path_suffix(path, ".bak"), std::ios::binary);
}

void interrupt_next_safe_write(SafeWriteStep step) { g_interruption.store(step); }

}  // namespace runtime
