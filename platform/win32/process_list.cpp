// The process list on Windows from a toolhelp snapshot, which names each process by the file
// name of its program (whole, whatever the process calls itself) and lists every process of
// the session whatever its owner. The system's own pseudo-processes (the idle process, id 0)
// run no program file and are left out.
#include "platform/process_list.h"

#include "platform/path_text.h"
#include "windows_headers.h"

#include <tlhelp32.h>

namespace platform {

std::optional<std::vector<RunningProcess>> running_processes() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<RunningProcess> processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == 0) continue;
        const std::u16string_view name(reinterpret_cast<const char16_t*>(entry.szExeFile),
                                       std::char_traits<wchar_t>::length(entry.szExeFile));
        try {
            processes.push_back({static_cast<std::uint32_t>(entry.th32ProcessID), utf16_to_utf8(name)});
        } catch (const std::exception&) {
            // A name that is not Unicode cannot be compared with ours; such a process is not ours.
        }
    }
    CloseHandle(snapshot);
    return processes;
}

}  // namespace platform
