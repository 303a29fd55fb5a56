#pragma once
// The desktop shortcut that starts the game's launcher: a desktop entry file on the user's
// desktop, named after the shortcut's title.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::tools {

// "<title>.desktop".
std::string shortcut_file_name(std::string_view title);

// The entry for the launcher of `application_folder`: its quoted path as Exec, the folder as
// the working folder, the release's icon, `title` as its name.
std::string desktop_entry_text(const std::filesystem::path& application_folder, std::string_view title);

// The program the entry at `file` starts (the first word of its Exec); empty when the file is
// not a regular file, is over 32768 bytes, or has no readable Exec in its main group.
std::optional<std::filesystem::path> desktop_entry_program(const std::filesystem::path& file);

// True when the entry at `file` starts a program named like the launcher, in whatever folder.
bool starts_the_launcher(const std::filesystem::path& file);

// Writes `text` to the new file `temporary`, makes it executable (desktops only start trusted,
// executable entries) and moves it over `shortcut`. False when any step fails; the temporary
// file is then gone and `shortcut` unchanged.
bool put_desktop_entry(const std::filesystem::path& temporary, const std::filesystem::path& shortcut,
                       const std::string& text);

}  // namespace velkor::tools
