#pragma once
// Switching back to the application the rollback record keeps as the previous one.
#include <filesystem>

#include "tools/agent/agent_context.h"

namespace velkor::agent {

// Proves the record describes the running installation and the retained application is intact
// and passes its launcher's check, then swaps the record's two catalogues and points the
// shortcut at the retained application; its folder. Nothing is copied, moved or deleted.
std::filesystem::path rollback_release(const AgentContext& context, const ShortcutActivator& activate_shortcut);

}  // namespace velkor::agent
