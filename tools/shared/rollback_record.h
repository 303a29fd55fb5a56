#pragma once
// `update-history.dat` in the player-data folder: the record of the current and the previous
// application that the update agent keeps, sealed for the user who made it, and that the game
// reads to decide whether a rollback can be offered.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace velkor::tools {

inline constexpr std::uint64_t kRollbackRecordCap = 16777216;  // 16 MiB
inline constexpr const char* kRollbackRecordName = "update-history.dat";

// The whole file, at most `cap` bytes; every failure (missing, not a regular file, larger
// than the cap, short read) throws "Cannot read rollback information".
std::vector<std::uint8_t> read_rollback_file(const std::filesystem::path& path, std::uint64_t cap);

// The record's JSON once its bytes are unsealed ("Rollback information is damaged or belongs
// to another Windows user" otherwise) and parsed strictly (the JSON library's exception). It
// must be an object whose "schema" is the number 1 ("Unsupported rollback information"); its
// other members are for the callers to examine.
nlohmann::json parse_rollback_record(const std::vector<std::uint8_t>& sealed);

// read_rollback_file of `update-history.dat` in `folder` with the record cap, then
// parse_rollback_record.
nlohmann::json read_rollback_record(const std::filesystem::path& folder);

// Seals the record, compactly serialised, and puts it in place of `update-history.dat` in
// `folder` through a new temporary file: "Cannot protect rollback information" when sealing
// fails, "Cannot save verified rollback information" when the file cannot be written or moved
// (the old record is then unchanged and the temporary file gone).
void write_rollback_record(const std::filesystem::path& folder, const nlohmann::json& record);

}  // namespace velkor::tools
