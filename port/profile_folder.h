#pragma once
// The player's profile folder as one run of the game program makes it ready and, when the run
// ends before the game has used it, leaves it again: the folders the run made (the profile
// itself and its missing parents, and the folders the runtime makes inside it at its start) go
// again while nothing was put into them. The record is the process's, since a run can end from
// any of its threads.
#include <filesystem>
#include <string>

namespace velkor {

// Makes `folder` with every missing parent and remembers which were missing. Throws
// std::runtime_error with the player's sentence (folder_not_made) when one cannot be made.
void make_profile_folder(const std::filesystem::path& folder);

// Remembers what the profile folder holds just before the runtime makes its own folders there.
void note_profile_before_runtime_start();

// The player's sentence for a folder that cannot be made: which one, the system's reason, and
// what to do.
std::string folder_not_made(const std::filesystem::filesystem_error& error);

// Removes every folder this run made, deepest first, while it is empty, and the files the runtime
// wrote into the profile since its start (its mod list); a folder that holds anything else stays,
// and so do the folders above it. For a run that ends before the game used its profile: a failed
// start, or no sound device to play on.
void remove_unused_profile_folders();

}  // namespace velkor
