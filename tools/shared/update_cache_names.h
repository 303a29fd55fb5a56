#pragma once
// Where a verified setup program waits in the player-data folder: the update cache, under the
// program's SHA-256 as 64 lower-case hex digits. Programs here carry no ".exe", so neither does
// the cached one. The game's download and the update agent both name it through this, so the
// file the game fetched before it closed is the one the agent finds and runs, not a second copy.
#include <string>
#include <string_view>

namespace velkor::tools {

inline constexpr const char* kUpdateCacheFolder = "update-cache";

inline std::string cached_setup_program_name(std::string_view sha256) { return std::string(sha256); }

}  // namespace velkor::tools
