#pragma once
// Files that survive a crash or power loss: written completely and flushed to the disk before
// anyone relies on them, and replaced by a rename so that a reader sees either the old file or
// the new one, never a mixture.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// Creates `path` (failing if it already exists), writes all of `bytes` and flushes them to the
// disk. On failure the partial file is removed and `error` (when given) gets one sentence.
bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error);

// Which step of write_new_file_durably failed, for callers that answer each one differently
// (a taken name is worth another try under a new name; a failed write is not).
enum class NewFileStep { none, create, name_taken, write, flush };
bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                            NewFileStep* failed_step);

// Creates or truncates `path`, writes all of `bytes` and flushes them to the disk.
bool write_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error);

// Moves `source` over `target` in one step (both in the same folder, or at least on one file
// system) and flushes the folder so the new name is on the disk.
bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target, std::string* error);

// Moves the file or folder `source` to `target` in one step, refusing (and changing nothing)
// when anything exists at `target`; the folder is flushed so the new name is on the disk.
bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error);

// Which step of a move failed, for callers that must tell the player what is on the disk: after
// a failed `move` nothing changed; after a failed `flush` the new name is already in place (and
// the source gone), it is only not sure to survive a crash of the system.
enum class MoveStep { none, move, flush };
bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target, std::string* error,
                          MoveStep* failed_step);
bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error, MoveStep* failed_step);

// Flushes the folder's entries (names created, renamed or removed in it) to the disk.
bool flush_folder(const std::filesystem::path& folder);

}  // namespace platform
