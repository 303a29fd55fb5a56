#pragma once
// Files the runtime rewrites (saves, mods.json, per-mod options) are replaced so that a crash
// or power loss at any moment leaves either the previous or the new content readable: the new
// bytes go to P followed by ".temp" and are flushed, the previous P is kept as P followed by
// ".bak", and the ".temp" file is renamed over P. A replacement that fails leaves P and its
// backup as they were and no temporary file behind.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace runtime {

// The whole file as raw bytes; empty when it cannot be read.
std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path);

std::filesystem::path append_path_suffix(const std::filesystem::path& path, const std::string& suffix);

// Writes `bytes` to P.temp (created or truncated) and flushes them to the disk. On failure
// nothing is left at P.temp and `error` (when given) gets one sentence.
bool write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error = nullptr);

// Replaces P by P.temp: keeps the previous P as P.bak (flushed), then renames P.temp over P and
// flushes the folder. On failure P is unchanged, P.bak still holds a previous P, P.temp is
// removed and `error` (when given) gets one sentence.
bool finalize_output_file(const std::filesystem::path& path, std::string* error = nullptr);

// Both halves: `bytes` become the content of P, the previous P kept as P.bak.
bool write_file_safely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error = nullptr);
bool write_file_safely(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);

// P, or P.bak when P cannot be opened.
std::ifstream open_input_file(const std::filesystem::path& path);
std::ifstream open_backup_input_file(const std::filesystem::path& path);

// For tests: the next replacement stops at `step` as if the process had ended there, and
// reports failure.
enum class SafeWriteStep { None, AfterTemporaryWrite, AfterBackup };
void interrupt_next_safe_write(SafeWriteStep step);

// For tests: in the next replacement `step` fails as it does on a full disk (or, for the move,
// when the rename is refused), and the replacement goes on as it does then.
enum class SafeWriteFailure { None, TemporaryWrite, BackupWrite, Move };
void fail_next_safe_write(SafeWriteFailure step);

}  // namespace runtime
