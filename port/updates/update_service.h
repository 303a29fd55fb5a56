#pragma once
// The game's update service: finds out whether the release service offers a newer release of
// this edition, downloads and verifies its setup program into the player-data folder, and
// leaves an install or rollback request for the launcher. All network and file work runs on
// one worker thread at a time, so the options overlay that drives it never blocks; the overlay
// reads the state through status snapshots.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "port/updates/release.h"
#include "tools/shared/release_source.h"

namespace velkor::updates {

struct Status {
    bool busy = false;
    bool download_verified = false;
    std::uint64_t bytes_received = 0;
    Release selected_release;
    std::string message;
};

// Whether a rollback can be offered: a previous version, or the reason there is none.
struct RollbackAvailability {
    std::string previous_version;    // empty: no rollback to offer
    std::string unavailable_reason;  // non-empty when the record could not be used
};

class Service {
public:
    // Reads the running release version, the edition and the player-data folder from the
    // environment once.
    explicit Service(const tools::ReleaseSource& source = tools::release_source());
    // Cancels a running worker and waits for it to stop.
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    Status status() const;

    // Start a worker; ignored while one is busy. An empty tag asks for the newest release.
    void check(const std::string& tag);
    void download(const Release& release);
    void download_selected();
    // Asks the running worker to stop at its next read.
    void cancel();

    // Write the update request; they throw with the user's sentence and change no status.
    void request_install();
    void request_rollback();
    void write_request(const nlohmann::json& request);

    // Computed on the first call only; later calls return the same answer.
    const RollbackAvailability& load_rollback_availability();

    const std::string& release_version() const { return release_version_; }
    const std::string& edition() const { return edition_; }
    const std::filesystem::path& player_data_folder() const { return player_data_folder_; }

private:
    template <typename Body>
    void start_worker(Body body);
    void run_check(const std::string& tag);
    void run_download(const Release& release);

    std::thread worker_;
    std::mutex start_mutex_;  // one start (or the destructor's join) at a time
    mutable std::mutex mutex_;
    bool busy_ = false;
    bool download_verified_ = false;
    std::uint64_t bytes_received_ = 0;
    Release selected_release_;
    std::string message_ = "Check for updates when you are ready.";
    std::atomic<bool> cancel_{false};

    std::once_flag rollback_once_;
    RollbackAvailability rollback_;

    const tools::ReleaseSource source_;
    const std::string release_version_;
    const std::string edition_;
    const std::filesystem::path player_data_folder_;
};

}  // namespace velkor::updates
