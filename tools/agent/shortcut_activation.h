#pragma once
// Pointing the desktop shortcut at the application that is now current: a shell link on
// Windows, a desktop entry file elsewhere.
#include <filesystem>
#include <string>

namespace velkor::agent {

// The agent's shortcut activator: finds the desktop ("Cannot locate Desktop") and calls
// update_desktop_shortcut.
void activate_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition);

// Replaces the edition's shortcut on `desktop` with one to the launcher of
// `application_folder`. A file of that name that starts anything but a launcher stays as it
// is ("An unrelated shortcut already uses the Velkor shortcut name"); the new shortcut is written
// under a temporary name and moved over ("Could not update the game shortcut; the installation
// folders are retained" when that fails, the old shortcut unchanged). On Windows a system that
// gives no shell link object stops it first ("Cannot create the game shortcut").
void update_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition,
                             const std::filesystem::path& desktop);

}  // namespace velkor::agent
