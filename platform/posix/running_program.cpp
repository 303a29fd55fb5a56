// The running program on Linux: the process id from the kernel, the executable from the link
// the kernel keeps for every process, which names the file that was started even when the
// program was reached through a symbolic link or a relative path.
#include "platform/running_program.h"

#include <unistd.h>

#include <system_error>

namespace platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::filesystem::path executable_path() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute()) return {};
    return path;
}

std::filesystem::path executable_file() { return "/proc/self/exe"; }

}  // namespace platform
