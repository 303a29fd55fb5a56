#pragma once
// The update agent: from the launcher's hand-off to a finished install or rollback.
#include <chrono>
#include <span>
#include <string>

#include "tools/shared/release_source.h"
#include "tools/shared/session_lock.h"

namespace velkor::agent {

struct AgentSettings {
    std::chrono::milliseconds launcher_wait{120000};  // how long the launcher may take to end
    const tools::ReleaseSource* source = nullptr;
};

// Runs the agent with the arguments after its name; 0 after a completed install or rollback or
// a declined confirmation, 1 after a failure shown to the user.
int agent_main(std::span<const std::string> arguments, const AgentSettings& settings);

// The agent's hold of the session lock, refused while any other program of the product runs.
tools::SessionLock acquire_agent_lock(const std::filesystem::path& data_folder);

}  // namespace velkor::agent
