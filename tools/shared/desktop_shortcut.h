#pragma once
// The desktop shortcut that starts the game's launcher, named after the shortcut's title: on
// Windows a shell link (written through platform::ShellLink), elsewhere a desktop entry file,
// whose text and reading are here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::tools {

// The ending of a shortcut file in the desktop's own form: a shell link on Windows, a desktop
// entry file elsewhere.
#ifdef _WIN32
inline constexpr const char* kShortcutSuffix = ".lnk";
#else
inline constexpr const char* kShortcutSuffix = ".desktop";
#endif

// "<title>" and kShortcutSuffix.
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
