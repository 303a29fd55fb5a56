// Per-user data lives where the XDG base-directory rules put it; relative values are ignored
// as those rules require.
#include "platform/data_folder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path user_data_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && std::filesystem::path(data_home).is_absolute()) return data_home;
    const char* home = std::getenv("HOME");
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return {};
}

}  // namespace platform
