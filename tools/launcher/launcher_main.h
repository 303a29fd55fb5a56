#pragma once
// The launcher: checks the installation, the player data and the ROM, then starts the game
// and, when the game asks for it, the update agent. Given options it runs only the checks.
#include <span>
#include <string>

#include "tools/shared/payload_manifest.h"

namespace velkor::launcher {

inline constexpr const char* kEditionWord = "remastered";

// Runs the launcher of the release `identity` with the arguments after its name; the exit
// code: the game's own after a launch, 0 after a check run or a cancelled ROM choice, 65 after
// a failure reported to the user.
int launcher_main(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity);

}  // namespace velkor::launcher
