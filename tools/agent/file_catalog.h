#pragma once
// Catalogues of application folders and the step that switches the current application: the
// rollback record is rewritten, then the desktop shortcut re-pointed, with the record put back
// when the shortcut cannot be changed.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/agent/agent_context.h"

namespace velkor::agent {

inline constexpr std::size_t kMostCatalogFiles = 20000;
inline constexpr std::uintmax_t kLargestApplicationFile = 536870912;

// {"files": relative path -> SHA-256, "path": the folder, "version": `version`}. Throws the
// agent's link sentence for a link anywhere inside, "Previous application is incomplete" when
// the launcher or the game program is missing.
nlohmann::json build_file_catalog(const std::filesystem::path& folder, const std::string& version);

// Proves that the application `catalog` describes is still exactly as catalogued, lies beside
// the running one and uses the same player data; its folder, lexically normal.
std::filesystem::path verify_retained_application(const nlohmann::json& catalog, const AgentContext& context);

// Writes `record` as the rollback record and points the shortcut at `application_folder`; when
// the shortcut fails, the old record is written back (or the new one removed) before the
// shortcut's failure is passed on.
void activate_application(const std::filesystem::path& data_folder, const nlohmann::json& record,
                          const std::filesystem::path& application_folder, const std::string& edition,
                          const ShortcutActivator& activator);

}  // namespace velkor::agent
