// The staging-file rules shared by the options file and the cheat settings, so that both answer
// an interrupted save, and a damaged file kept for the player, the same way.
#include "port/options/staging_file.h"

#include <mutex>
#include <set>
#include <span>
#include <stdexcept>
#include <system_error>

#include "platform/durable_file.h"

namespace velkor::options {

namespace {

std::mutex& claims_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& active_claims() {
    static std::set<std::string> staging_files;
    return staging_files;
}

}  // namespace

StagingClaim::StagingClaim(std::filesystem::path staging) : staging_(std::move(staging)) {
    std::lock_guard lock(claims_mutex());
    claimed_ = active_claims().insert(staging_.string()).second;
}

StagingClaim::~StagingClaim() {
    if (!claimed_) return;
    std::lock_guard lock(claims_mutex());
    active_claims().erase(staging_.string());
}

bool remove_stale_staging_file(const std::filesystem::path& staging) {
    std::error_code error;
    if (std::filesystem::symlink_status(staging, error).type() == std::filesystem::file_type::not_found) return true;
    std::filesystem::remove(staging, error);
    return !error;
}

void write_through_staging(const std::filesystem::path& staging, const std::filesystem::path& target,
                           const std::string& text, const char* write_failure, const char* replace_failure,
                           const char* not_confirmed) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!platform::write_new_file_durably(staging, bytes, nullptr)) throw std::runtime_error(write_failure);
    platform::MoveStep failed = platform::MoveStep::none;
    if (platform::replace_file_durably(staging, target, nullptr, &failed)) return;
    // After the move the staging name is gone and the target holds the new text.
    if (failed == platform::MoveStep::flush) throw SaveNotConfirmed(not_confirmed);
    std::error_code ignored;
    std::filesystem::remove(staging, ignored);
    throw std::runtime_error(replace_failure);
}

bool move_damaged_file_aside(const std::filesystem::path& path, std::string& error) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code status_error;
    for (int attempt = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, status_error)); ++attempt) {
        aside = path;
        aside += ".damaged-" + std::to_string(attempt);
    }
    platform::MoveStep failed = platform::MoveStep::none;
    return platform::replace_file_durably(path, aside, &error, &failed) || failed == platform::MoveStep::flush;
}

}  // namespace velkor::options
