// Shortcut replacement. The shortcut's name belongs to the edition, so the two editions keep
// theirs side by side; a file of that name is replaced only when it starts a launcher, so a
// shortcut the player made for something else is never taken over. The new shortcut appears
// under the shortcut's name only whole, by a move over the old one.
//
// On Windows the shortcut is a shell link, written by the shell's own link object. The object
// that read the old link writes the new one, so what the player set on it besides the program,
// its arguments, working folder and icon (its description, a hot key) stays.
#include "tools/agent/shortcut_activation.h"

#include <stdexcept>
#include <system_error>

#include "platform/desktop_folder.h"
#include "platform/running_program.h"
#include "tools/agent/agent_files.h"
#ifdef _WIN32
#include <memory>

#include "platform/durable_file.h"
#include "platform/shell_link.h"
#include "tools/shared/program_names.h"
#else
#include "tools/shared/desktop_shortcut.h"
#endif

namespace velkor::agent {

namespace {

constexpr const char* kCannotUpdate = "Could not update the game shortcut; the installation folders are retained";
constexpr const char* kUnrelated = "An unrelated shortcut already uses the Velkor shortcut name";

std::string shortcut_title(const std::string& edition) {
    return std::string("Velkor Zenvar ") + (edition == "original" ? "Original" : "Remastered") + " Native";
}

std::filesystem::path temporary_shortcut(const std::filesystem::path& desktop, const char* suffix) {
    return desktop /
           (".velkor-shortcut-" + std::to_string(platform::current_process_id()) + "-" + tick_count_text() + suffix);
}

#ifdef _WIN32

// Loads the link at `shortcut` into `link`; false when it is no link or starts anything but a
// launcher (the name compared exactly, in whatever folder).
bool starts_the_launcher(platform::ShellLink& link, const std::filesystem::path& shortcut) {
    return link.load(shortcut, platform::ShellLinkAccess::read) &&
           link.stored_target().filename() == std::filesystem::path(tools::kLauncherProgram);
}

bool point_at_launcher(platform::ShellLink& link, const std::filesystem::path& application_folder) {
    const std::filesystem::path launcher = application_folder / tools::kLauncherProgram;
    return link.set_target(launcher) && link.set_arguments("") && link.set_working_folder(application_folder) &&
           link.set_icon(launcher, 0);
}

#endif

}  // namespace

#ifdef _WIN32

void update_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition,
                             const std::filesystem::path& desktop) {
    const std::filesystem::path shortcut = desktop / (shortcut_title(edition) + ".lnk");
    std::unique_ptr<platform::ShellLink> link = platform::ShellLink::create();
    if (!link) throw std::runtime_error("Cannot create the game shortcut");
    if (something_at(shortcut) && !starts_the_launcher(*link, shortcut)) throw std::runtime_error(kUnrelated);
    if (!point_at_launcher(*link, application_folder)) throw std::runtime_error(kCannotUpdate);
    const std::filesystem::path temporary = temporary_shortcut(desktop, ".lnk");
    std::error_code ignored;
    if (something_at(temporary)) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(kCannotUpdate);
    }
    if (!link->save(temporary) || !platform::replace_file_durably(temporary, shortcut, nullptr)) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(kCannotUpdate);
    }
}

#else

void update_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition,
                             const std::filesystem::path& desktop) {
    const std::string title = shortcut_title(edition);
    const std::filesystem::path shortcut = desktop / tools::shortcut_file_name(title);
    if (something_at(shortcut) && !tools::starts_the_launcher(shortcut)) throw std::runtime_error(kUnrelated);
    const std::filesystem::path temporary = temporary_shortcut(desktop, ".desktop");
    std::error_code ignored;
    if (something_at(temporary)) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error(kCannotUpdate);
    }
    std::filesystem::create_directories(desktop, ignored);
    if (!tools::put_desktop_entry(temporary, shortcut, tools::desktop_entry_text(application_folder, title))) {
        throw std::runtime_error(kCannotUpdate);
    }
}

#endif

void activate_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition) {
    const std::filesystem::path desktop = platform::user_desktop_folder();
    if (desktop.empty()) throw std::runtime_error("Cannot locate Desktop");
    update_desktop_shortcut(application_folder, edition, desktop);
}

}  // namespace velkor::agent
