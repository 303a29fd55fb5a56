// The user's desktop on Windows: the Desktop known folder, wherever the user or an
// administrator moved it (another drive, a synchronised folder).
#include "platform/desktop_folder.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

#include <shlobj.h>

namespace platform {

std::filesystem::path user_desktop_folder() {
    wchar_t* folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DEFAULT, nullptr, &folder)) && folder != nullptr) {
        result = folder;
    }
    // The buffer is the caller's to free even when the call failed.
    CoTaskMemFree(folder);
    return result;
}

}  // namespace platform
