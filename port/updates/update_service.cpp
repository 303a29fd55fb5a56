// The update service's state machine. A worker (check or download) runs on its own thread;
// every field the overlay shows is guarded by one mutex and read through a snapshot. A worker
// never lets an exception escape: its text becomes the message, "verified" is cleared, and
// busy always returns to false. Cancelling is an atomic flag that the client tests before each
// request and between reads; destroying the service sets it and waits for the worker, so a
// running download stops at its next read and nothing outlives the service.
#include "port/updates/update_service.h"

#include <cstdlib>
#include <stdexcept>

#include "port/updates/release_list.h"
#include "port/updates/rollback_information.h"
#include "port/updates/update_request.h"
#include "port/updates/verified_download.h"
#include "tools/shared/https_get.h"

namespace velkor::updates {

namespace {

constexpr const char* kConnecting = "Connecting to the approved Velkor release source...";

std::string environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string running_release_version() {
    const char* value = std::getenv("VELKOR_RELEASE_VERSION");
    return value != nullptr ? std::string(value) : std::string("0.3.3");
}

std::string running_edition() {
    const char* value = std::getenv("VELKOR_RELEASE_EDITION");
    // Without an explicit edition the texture pack variable decides, and an empty value counts the
    // same as an unset one: both give "original".
    if (value != nullptr) return value;
    return environment_text("VELKOR_REMASTER_TEXTURE_PACK").empty() ? "original" : "remastered";
}

// The folder of the options file, where downloads, the rollback record and requests live.
std::filesystem::path player_data_folder_from_environment() {
    const char* options = std::getenv("VELKOR_OPTIONS_CONFIG");
    // The empty path is not an error yet: checks and status still work, while a download or a
    // request later refuses it because it is not absolute.
    if (options == nullptr) return {};
    return std::filesystem::path(options).parent_path();
}

}  // namespace

Service::Service(const tools::ReleaseSource& source)
    : source_(source),
      release_version_(running_release_version()),
      edition_(running_edition()),
      player_data_folder_(player_data_folder_from_environment()) {}

Service::~Service() {
    // Taken before the flag is set, because a start in progress clears the flag and would lose the
    // cancellation.
    std::lock_guard start(start_mutex_);
    cancel_.exchange(true);
    // Destroying a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();
}

Status Service::status() const {
    std::lock_guard lock(mutex_);
    return Status{busy_, download_verified_, bytes_received_, selected_release_, message_};
}

// Lock order is start_mutex_ first, then mutex_. The start lock is held to the end, so two callers
// cannot both find the service idle and each launch a worker.
template <typename Body>
void Service::start_worker(Body body) {
    std::lock_guard start(start_mutex_);
    if (status().busy) return;
    // A finished worker stays joinable until joined, and assigning a new thread over it would
    // terminate the program. The wait is short, since clearing busy_ is the last thing a worker
    // does.
    if (worker_.joinable()) worker_.join();
    // Cleared only after the join, so a cancel meant for an earlier run, or sent while idle, does
    // not stop this one.
    cancel_.exchange(false);
    {
        std::lock_guard lock(mutex_);
        // Set before the thread exists; set afterwards, it could overwrite the false of a worker
        // that had already finished and leave the service busy for good.
        busy_ = true;
        message_ = kConnecting;
    }
    try {
        worker_ = std::thread([this, body = std::move(body)] {
            try {
                body();
            } catch (const std::exception& error) {
                // This lock ends with the handler. The mutex is not recursive, so it must be free
                // again before the lock below that clears busy_.
                std::lock_guard lock(mutex_);
                message_ = error.what();
                download_verified_ = false;
            } catch (...) {
                std::lock_guard lock(mutex_);
                message_ = "Update failed";
                download_verified_ = false;
            }
            std::lock_guard lock(mutex_);
            busy_ = false;
        });
    } catch (...) {
        // Reached when the thread could not be created: no worker will clear busy_, so it is done
        // here before the caller gets the exception.
        std::lock_guard lock(mutex_);
        busy_ = false;
        throw;
    }
}

void Service::check(const std::string& tag) {
    // The tag is captured by value because the caller's string may be gone before the worker reads
    // it.
    start_worker([this, tag] { run_check(tag); });
}

void Service::download(const Release& release) {
    start_worker([this, release] { run_download(release); });
}

void Service::download_selected() {
    Status snapshot = status();
    if (!snapshot.selected_release.tag.empty()) download(snapshot.selected_release);
}

void Service::cancel() { cancel_.exchange(true); }

void Service::run_check(const std::string& tag) {
    // Fetching, parsing and selecting run without the lock, so status() does not wait on the
    // network. If one of them throws, the previously selected release stays as it was.
    std::vector<std::uint8_t> body =
        tools::https_get(tools::release_list_url(source_), tools::kReleaseListCap, source_, &cancel_);
    const nlohmann::json list = nlohmann::json::parse(body.begin(), body.end());
    Release selected = select_release(parse_release_list(list, edition_, source_), release_version_, tag);

    std::lock_guard lock(mutex_);
    // An earlier verification belonged to the earlier selection; keeping it would let
    // request_install name a release that was not downloaded.
    download_verified_ = false;
    bytes_received_ = 0;
    message_ = selected.tag.empty() ? "No newer public updates are available for this edition."
                                    : "A verified release is available. Review the notes before downloading.";
    // Moved from last, because the message above still reads the tag.
    selected_release_ = std::move(selected);
}

void Service::run_download(const Release& release) {
    auto progress = [this](std::uint64_t total) {
        std::lock_guard lock(mutex_);
        bytes_received_ = total;
        message_ = "Downloading update...";
    };
    // Returns only once the verified file is in place; a failure or cancellation throws past the
    // lines below and start_worker records its text.
    download_release(release, player_data_folder_, cancel_, progress, source_);
    std::lock_guard lock(mutex_);
    download_verified_ = true;
    message_ = "Download verified. Close the game to install when you are ready.";
}

void Service::request_install() {
    Status snapshot = status();
    if (snapshot.busy || !snapshot.download_verified) throw std::runtime_error("Download and verify the update first");
    write_request({{"action", "install"}, {"tag", snapshot.selected_release.tag}});
}

void Service::request_rollback() {
    if (status().busy) throw std::runtime_error("Wait for the active update operation");
    // Reads the record afresh instead of using the cached rollback_, so a change since the overlay
    // first asked is noticed. A record that does not match throws its own sentence; an empty
    // result means there is no record.
    std::string previous =
        rollback_previous_version(player_data_folder_, release_version_, edition_, application_folder());
    if (previous.empty()) throw std::runtime_error("No verified previous installation is available");
    write_request({{"action", "rollback"}});
}

void Service::write_request(const nlohmann::json& request) { write_update_request(request, player_data_folder_); }

const RollbackAvailability& Service::load_rollback_availability() {
    // The exception is caught inside the callable because call_once does not count a call that
    // throws as done, and the next caller would repeat the work.
    std::call_once(rollback_once_, [this] {
        try {
            rollback_.previous_version =
                rollback_previous_version(player_data_folder_, release_version_, edition_, application_folder());
        } catch (const std::exception& error) {
            rollback_.unavailable_reason = error.what();
        }
    });
    return rollback_;
}

}  // namespace velkor::updates
