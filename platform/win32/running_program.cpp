// The running program on Windows: the process id from the system, the executable from the
// module the process was started from. Windows will not let a running program's file be
// replaced or removed, only renamed; the module's path is the name the program was started by,
// so it reaches the running file unless that file was renamed since.
#include "platform/running_program.h"

#include <string>

#include "windows_headers.h"

namespace platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

std::filesystem::path executable_path() {
    // Long paths may be longer than MAX_PATH: grow until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        if (name.size() >= 32768) return {};
        name.resize(name.size() * 2);
    }
    std::filesystem::path path(name);
    if (!path.is_absolute()) return {};
    return path;
}

std::filesystem::path executable_file() { return executable_path(); }

}  // namespace platform
