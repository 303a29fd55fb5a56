// The rollback record on disk. The record decides which application a rollback would start,
// so it is sealed for the user (a changed byte or another user's file reads as damaged), read
// under a cap before anything is allocated for it, and parsed strictly. It is only ever
// replaced whole: a new temporary file of this process, flushed, then moved over the old one.
#include "tools/shared/rollback_record.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/durable_file.h"
#include "platform/running_program.h"
#include "platform/user_data_protection.h"
#include "tools/shared/whole_files.h"

namespace velkor::tools {

namespace {

std::filesystem::path temporary_record_path(const std::filesystem::path& folder) {
    auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return folder / ("update-history-" + std::to_string(platform::current_process_id()) + "-" +
                     std::to_string(ticks.count()) + ".new");
}

}  // namespace

std::vector<std::uint8_t> read_rollback_file(const std::filesystem::path& path, std::uint64_t cap) {
    try {
        return read_file_capped(path, cap);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Cannot read rollback information");
    }
}

nlohmann::json parse_rollback_record(const std::vector<std::uint8_t>& sealed) {
    std::optional<std::vector<std::uint8_t>> plain = platform::unprotect_for_user(sealed);
    if (!plain) throw std::runtime_error("Rollback information is damaged or belongs to another Windows user");
    nlohmann::json record = nlohmann::json::parse(plain->begin(), plain->end());
    if (record.at("schema") != 1) throw std::runtime_error("Unsupported rollback information");
    return record;
}

nlohmann::json read_rollback_record(const std::filesystem::path& folder) {
    return parse_rollback_record(read_rollback_file(folder / kRollbackRecordName, kRollbackRecordCap));
}

void write_rollback_record(const std::filesystem::path& folder, const nlohmann::json& record) {
    std::string text = record.dump();
    std::optional<std::vector<std::uint8_t>> sealed = platform::protect_for_user(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!sealed) throw std::runtime_error("Cannot protect rollback information");

    // A file of that name that is not ours stays untouched; a partly written one of ours is
    // removed by the writer itself.
    std::filesystem::path temporary = temporary_record_path(folder);
    if (!platform::write_new_file_durably(temporary, *sealed, nullptr)) {
        throw std::runtime_error("Cannot save verified rollback information");
    }
    if (!platform::replace_file_durably(temporary, folder / kRollbackRecordName, nullptr)) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("Cannot save verified rollback information");
    }
}

}  // namespace velkor::tools
