// The process list from /proc. A process's name is taken from the program file behind
// /proc/<pid>/exe rather than from its "comm" name, which follows the name a thread gives
// itself and is cut to 15 characters. Processes whose program the caller may not look up
// (other users', the kernel's own threads) are left out; they cannot be ours.
#include "platform/process_list.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool is_process_id(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The program file's name; a program replaced or removed while it runs keeps its old name.
std::optional<std::string> program_name_of(const std::filesystem::path& process) {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink(process / "exe", error);
    if (error || program.empty()) return std::nullopt;
    std::string name = program.filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
}

}  // namespace

std::optional<std::vector<RunningProcess>> running_processes() {
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error) return std::nullopt;
    std::vector<RunningProcess> processes;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (!is_process_id(name)) continue;
        std::optional<std::string> program = program_name_of(entry.path());
        if (!program) continue;
        processes.push_back({static_cast<std::uint32_t>(std::stoul(name)), std::move(*program)});
    }
    return processes;
}

}  // namespace platform
