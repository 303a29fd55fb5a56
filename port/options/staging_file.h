#pragma once
// Staging files of the port's settings files. A save writes the new content to a staging
// sibling and moves it over the file; a staging file left by a run that died half way belongs
// to nobody and must not block every later save, while one that a save of this process is
// writing right now must not be taken from under it.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velkor::options {

// Marks a staging file as being written by this process for as long as the claim lives.
class StagingClaim {
public:
    explicit StagingClaim(std::filesystem::path staging);
    ~StagingClaim();
    StagingClaim(const StagingClaim&) = delete;
    StagingClaim& operator=(const StagingClaim&) = delete;
    // False when another save of this process holds the same staging file.
    bool claimed() const { return claimed_; }

private:
    std::filesystem::path staging_;
    bool claimed_ = false;
};

// Removes a staging file nobody in this process is writing; false when it exists and cannot go.
bool remove_stale_staging_file(const std::filesystem::path& staging);

// The save is in place (the new file has the target's name) but its folder could not be flushed,
// so the system did not confirm that it would survive a crash. Not a failed save: the caller
// must not tell the player that the previous file was kept.
class SaveNotConfirmed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNotConfirmedByTheDisk = "saved, but the system could not confirm it reached the disk";

// Writes `text` to the new file `staging`, flushed, and moves it over `target`; the staging file
// never stays. Throws std::runtime_error with `write_failure` when nothing was written, or with
// `replace_failure` when the move failed (`target` is then as it was), and SaveNotConfirmed with
// `not_confirmed` when the move took place but its folder could not be flushed.
void write_through_staging(const std::filesystem::path& staging, const std::filesystem::path& target,
                           const std::string& text, const char* write_failure, const char* replace_failure,
                           const char* not_confirmed = kNotConfirmedByTheDisk);

// Moves a file that was refused when it was read out of the way of the first save: to
// "<path>.damaged", or "<path>.damaged-1", "-2", ... when that name is taken. False with the
// reason when it cannot be moved (a move whose folder flush failed has taken place all the same).
bool move_damaged_file_aside(const std::filesystem::path& path, std::string& error);

}  // namespace velkor::options
