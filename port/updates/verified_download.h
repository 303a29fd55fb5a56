#pragma once
// Fetching a release's setup program into the player-data folder's `update-cache`, where it
// appears under its digest only once it is complete and verified.
#include <atomic>
#include <filesystem>

#include "port/updates/release.h"
#include "tools/shared/https_get.h"
#include "tools/shared/release_source.h"
#include "tools/shared/update_cache_names.h"

namespace velkor::updates {

inline constexpr const char* kUpdateCacheFolder = tools::kUpdateCacheFolder;

// Downloads `release`, verifies its size and SHA-256 and stores it as
// `update-cache/<sha256>` (tools/shared/update_cache_names.h) in `player_data_folder`; returns only when that file is in place.
// Throws with the user's sentence; a failure leaves neither a staging file nor an unverified
// final file.
void download_release(const Release& release, const std::filesystem::path& player_data_folder,
                      const std::atomic<bool>& cancel, const tools::DownloadProgress& progress,
                      const tools::ReleaseSource& source);

// Refuses a relative path ("An absolute update cache path is required") and one that is or
// passes through a symbolic link ("Linked update cache folders are unsupported").
void check_cache_path(const std::filesystem::path& path);

}  // namespace velkor::updates
