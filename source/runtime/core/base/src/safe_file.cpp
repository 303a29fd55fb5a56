// Safe file replacement. Copying the new content over the old file in place would leave a
// truncated file after a crash, and a truncated file still opens, so the backup would never be
// used. Instead the new content is flushed under a temporary name, the previous file is kept
// as a flushed backup, and a rename (atomic on one file system) swaps the new file in. The
// backup is itself written under a temporary name and renamed, so a backup that cannot be
// written (a full disk) leaves the one before it; whatever step fails, the temporary files go.
#include "runtime/base/safe_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/durable_file.h"

namespace runtime {

namespace {

std::atomic<SafeWriteStep> g_interruption{SafeWriteStep::None};
std::atomic<SafeWriteFailure> g_failure{SafeWriteFailure::None};

bool interrupted_at(SafeWriteStep step) {
    SafeWriteStep expected = step;
    return g_interruption.compare_exchange_strong(expected, SafeWriteStep::None);
}

// Whether a test made `step` fail; the failure then reads as a full disk's.
bool failing_at(SafeWriteFailure step, const std::filesystem::path& path, std::string* error) {
    SafeWriteFailure expected = step;
    if (!g_failure.compare_exchange_strong(expected, SafeWriteFailure::None)) return false;
    if (error != nullptr) *error = "Could not write \"" + path.string() + "\": " + std::strerror(ENOSPC) + ".";
    return true;
}

bool write_durably(SafeWriteFailure step, const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                   std::string* error) {
    if (failing_at(step, path, error)) return false;
    return platform::write_file_durably(path, bytes, error);
}

bool move_durably(SafeWriteFailure step, const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string* error) {
    if (failing_at(step, target, error)) return false;
    return platform::replace_file_durably(source, target, error);
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Keeps the previous P as P.bak: its bytes go to a temporary of the backup, which is then
// renamed over P.bak, so the old backup stays until the new one is complete.
bool keep_backup(const std::filesystem::path& path, std::string* error) {
    std::error_code status_error;
    if (!std::filesystem::exists(path, status_error)) return true;
    std::vector<std::uint8_t> previous = read_whole_file(path);
    std::error_code size_error;
    if (previous.empty() && std::filesystem::file_size(path, size_error) != 0) {
        if (error != nullptr) *error = "Could not read \"" + path.string() + "\" to keep it as the backup.";
        return false;
    }
    const std::filesystem::path backup = append_path_suffix(path, ".bak");
    const std::filesystem::path staged = append_path_suffix(path, ".bak.temp");
    if (!write_durably(SafeWriteFailure::BackupWrite, staged, previous, error)) {
        remove_quietly(staged);
        return false;
    }
    if (!platform::replace_file_durably(staged, backup, error)) {
        remove_quietly(staged);
        return false;
    }
    return true;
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

bool write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    const std::filesystem::path temporary = append_path_suffix(path, ".temp");
    if (write_durably(SafeWriteFailure::TemporaryWrite, temporary, bytes, error)) return true;
    remove_quietly(temporary);
    return false;
}

bool finalize_output_file(const std::filesystem::path& path, std::string* error) {
    // An interruption stands for the process ending there: nothing is cleaned up.
    if (interrupted_at(SafeWriteStep::AfterTemporaryWrite)) return false;
    const std::filesystem::path temporary = append_path_suffix(path, ".temp");
    if (!keep_backup(path, error)) {
        remove_quietly(temporary);
        return false;
    }
    if (interrupted_at(SafeWriteStep::AfterBackup)) return false;
    if (!move_durably(SafeWriteFailure::Move, temporary, path, error)) {
        remove_quietly(temporary);
        return false;
    }
    return true;
}

bool write_file_safely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return write_output_file(path, bytes, error) && finalize_output_file(path, error);
}

bool write_file_safely(const std::filesystem::path& path, const std::string& text, std::string* error) {
    return write_file_safely(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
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

void fail_next_safe_write(SafeWriteFailure step) { g_failure.store(step); }

}  // namespace runtime
