#pragma once
// Application folders that updates left behind without a record: an update killed after its
// setup program ran has put a whole new application folder beside the running one, which no
// rollback record names and nothing would ever use or remove.
#include <filesystem>
#include <string>

#include "tools/agent/agent_context.h"

namespace velkor::agent {

// The name of the folder an update of `edition` installs `tag` into, made at the moment
// `tick_count` (the system's milliseconds).
std::string update_folder_name(const std::string& edition, const std::string& tag, const std::string& tick_count);

// Removes each folder beside the running application that an update of this edition made for
// this player-data folder (its name made by update_folder_name, its `player-data-location.txt`
// naming the context's player-data folder) and that is neither the running application nor one
// the rollback record names. Removes nothing when a record exists but cannot be read. Folders
// that cannot be removed stay; the update goes on.
void remove_orphan_applications(const AgentContext& context);

}  // namespace velkor::agent
