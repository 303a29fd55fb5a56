#pragma once
// The setup programs the agent downloads, kept in the player-data folder's `update-cache`
// under their digest.
#include <filesystem>

#include "tools/agent/release_candidates.h"
#include "tools/shared/release_source.h"

namespace velkor::agent {

// The cached setup program of `candidate`, downloaded and verified first when the cache does
// not hold it yet. A cached file is not checked here; the install verifies it before use.
std::filesystem::path fetch_setup_program(const ReleaseCandidate& candidate, const std::filesystem::path& data_folder,
                                          const tools::ReleaseSource& source);

}  // namespace velkor::agent
