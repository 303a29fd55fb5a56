// Shortcut replacement. The shortcut's name belongs to the edition, so the two editions keep
// theirs side by side; a file of that name is replaced only when it starts a launcher, so a
// shortcut the player made for something else is never taken over. The new entry appears
// under the shortcut's name only whole, by a move over the old one.
#include "tools/agent/shortcut_activation.h"

#include <stdexcept>
#include <system_error>

#include "platform/desktop_folder.h"
#include "platform/running_program.h"
#include "tools/agent/agent_files.h"
#include "tools/shared/desktop_shortcut.h"

namespace velkor::agent {

namespace {

constexpr const char* kCannotUpdate = "Could not update the game shortcut; the installation folders are retained";

std::string shortcut_title(const std::string& edition) {
    return std::string("Velkor Zenvar ") + (edition == "original" ? "Original" : "Remastered") + " Native";
}

}  // namespace

void update_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition,
                             const std::filesystem::path& desktop) {
    const std::string title = shortcut_title(edition);
    const std::filesystem::path shortcut = desktop / tools::shortcut_file_name(title);
    if (something_at(shortcut) && !tools::starts_the_launcher(shortcut)) {
        throw std::runtime_error("An unrelated shortcut already uses the Velkor shortcut name");
    }
    const std::filesystem::path temporary =
        desktop /
        (".velkor-shortcut-" + std::to_string(platform::current_process_id()) + "-" + tick_count_text() + ".desktop");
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

void activate_desktop_shortcut(const std::filesystem::path& application_folder, const std::string& edition) {
    const std::filesystem::path desktop = platform::user_desktop_folder();
    if (desktop.empty()) throw std::runtime_error("Cannot locate Desktop");
    update_desktop_shortcut(application_folder, edition, desktop);
}

}  // namespace velkor::agent
