// Per-user data lives where the XDG base-directory rules put it; relative values are ignored
// as those rules require.
#include "platform/data_folder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path user_data_folder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return dataHome;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return {};
}

}  // namespace platform
