// The profile folder's record of what one run made. A run that never got as far as the game has
// nothing to keep in the profile, so what it made there is taken away again; only empty folders
// go, so anything put into one since (by the player, or by the game) keeps it and the folders
// above it.
#include "port/profile_folder.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace velkor {

namespace {

struct RunFolders {
    std::mutex mutex;
    std::filesystem::path profile;
    std::vector<std::filesystem::path> made;  // the profile and the parents it lacked, deepest first
    bool runtime_start_noted = false;
    std::set<std::filesystem::path> held_before_runtime_start;
};

RunFolders& run_folders() {
    static RunFolders folders;
    return folders;
}

// Why a folder cannot be made, in the player's words, for the usual reasons.
struct Reason {
    int code;
    const char* words;
};
constexpr Reason kReasons[] = {
    {EROFS, "the file system is read-only"}, {EACCES, "permission is denied"}, {EPERM, "permission is denied"},
    {ENOTDIR, "a file is in the way"},       {EEXIST, "a file is in the way"}, {ENOSPC, "the disk is full"},
    {ENAMETOOLONG, "the path is too long"},
#ifdef EDQUOT
    {EDQUOT, "the disk quota is used up"},
#endif
};

std::string reason_words(const std::error_code& code) {
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        for (const Reason& reason : kReasons) {
            if (reason.code == code.value()) return reason.words;
        }
    }
    return code.message();
}

// The folder and those of its parents that do not exist yet, deepest first.
std::vector<std::filesystem::path> missing_folders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (std::filesystem::path at = std::filesystem::absolute(folder, error);
         !error && !at.empty() && !std::filesystem::exists(at, error) && !error; at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    return missing;
}

std::set<std::filesystem::path> entries_of(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.insert(it->path());
    }
    return entries;
}

// Removes `folder` when it is a folder and empty.
bool remove_if_empty(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)) &&
           std::filesystem::remove(folder, error);
}

}  // namespace

void make_profile_folder(const std::filesystem::path& folder) {
    RunFolders& folders = run_folders();
    {
        std::lock_guard lock(folders.mutex);
        folders.profile = folder;
        folders.made = missing_folders(folder);
        folders.runtime_start_noted = false;
        folders.held_before_runtime_start.clear();
    }
    try {
        std::filesystem::create_directories(folder);
    } catch (const std::filesystem::filesystem_error& error) {
        throw std::runtime_error(folder_not_made(error));
    }
}

void note_profile_before_runtime_start() {
    RunFolders& folders = run_folders();
    std::lock_guard lock(folders.mutex);
    folders.held_before_runtime_start = entries_of(folders.profile);
    folders.runtime_start_noted = true;
}

std::string folder_not_made(const std::filesystem::filesystem_error& error) {
    return "the folder " + error.path1().string() + " cannot be made: " + reason_words(error.code()) +
           ". Choose a profile folder the game can write to.";
}

void remove_unused_profile_folders() {
    RunFolders& folders = run_folders();
    std::lock_guard lock(folders.mutex);
    if (folders.runtime_start_noted) {
        // What the runtime put there at its start: its folders, and the mod list its saving thread
        // may have written meanwhile (how soon depends on the host's speed, not on the run).
        for (const std::filesystem::path& entry : entries_of(folders.profile)) {
            if (folders.held_before_runtime_start.contains(entry)) continue;
            std::error_code error;
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(entry, error))) {
                std::filesystem::remove(entry, error);
            } else {
                remove_if_empty(entry);
            }
        }
    }
    for (const std::filesystem::path& folder : folders.made) {
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) continue;
        if (!remove_if_empty(folder)) break;
    }
}

}  // namespace velkor
