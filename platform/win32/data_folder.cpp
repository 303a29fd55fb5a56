// The per-user data folder on Windows: the LocalAppData known folder, which stays on this
// machine (the roaming folder would carry large caches between machines).
#include "platform/data_folder.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

#include <shlobj.h>

namespace platform {

std::filesystem::path user_data_folder() {
    wchar_t* folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)) &&
        folder != nullptr) {
        result = folder;
    }
    // The buffer is the caller's to free even when the call failed.
    CoTaskMemFree(folder);
    return result;
}

}  // namespace platform
