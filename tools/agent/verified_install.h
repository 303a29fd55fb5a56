#pragma once
// Installing a downloaded, verified release beside the running one.
#include <filesystem>

#include "tools/agent/agent_context.h"
#include "tools/agent/release_candidates.h"

namespace velkor::agent {

// Verifies the setup program at `setup_path` against `candidate`, proves the running
// application and the player data intact, has the setup program install into a new folder
// beside the running application, checks what it installed, records both applications and
// points the shortcut at the new one. Returns the new folder; throws one sentence, leaving the
// running application in use.
std::filesystem::path install_verified_release(const AgentContext& context, const ReleaseCandidate& candidate,
                                               const std::filesystem::path& setup_path,
                                               const InstallerRunner& run_installer,
                                               const ShortcutActivator& activate_shortcut);

}  // namespace velkor::agent
