// Child processes on Windows with CreateProcessW. Everything the child gets is named
// explicitly: the command line is built from the argument vector with the quoting the C
// runtime's parser undoes (so each argument arrives whole, spaces, quotes and backslashes
// included), the environment block holds exactly the given entries, and the child inherits
// only the standard handles it is given (an explicit handle list), not every inheritable
// handle the parent happens to hold.
//
// Windows names processes by id but keeps them by handle. The handle CreateProcessW returns is
// kept until the child is waited for, so the id cannot pass to another process meanwhile (the
// process object, and with it its id, lives while a handle is open), as a child's id stays
// reserved until it is reaped elsewhere.
//
// A program held open is held with others allowed to read it only: while it is held its file
// can be neither written, renamed nor removed, so the name it is started by still names the
// bytes that were checked.
#include "platform/child_process.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/path_text.h"
#include "windows_headers.h"

namespace platform {

namespace {

struct OwnedHandle {
    HANDLE handle = nullptr;
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (handle != nullptr) CloseHandle(handle);
    }
};

// The process handles of children not yet waited for, by id.
std::mutex children_lock;
std::unordered_map<std::uint32_t, HANDLE>& children() {
    static std::unordered_map<std::uint32_t, HANDLE> table;
    return table;
}

HANDLE handle_of(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

// One argument as the C runtime's command-line parser reads it back: bare when it has no
// blank and no quote, else in quotes, with each quote escaped and each run of backslashes
// doubled where it precedes a quote (an escaped one or the closing one).
void append_argument(std::u16string& line, std::u16string_view argument) {
    if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
        line += argument;
        return;
    }
    line += u'"';
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
        } else {
            line.append(backslashes, u'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, u'\\');
    line += u'"';
}

// The program's own name, first on the line: the parser takes it up to the next blank outside
// quotes, without escapes (a file name holds no quote).
std::u16string command_line(const std::u16string& program, const std::vector<std::string>& arguments) {
    std::u16string line = u"\"" + program + u"\"";
    for (const std::string& argument : arguments) {
        line += u' ';
        append_argument(line, utf8_to_utf16(argument));
    }
    return line;
}

// "NAME=value" entries in the block the system wants: each ended by a zero, the block by
// another one, sorted by name without regard to case as the system keeps its own.
std::u16string environment_block(const std::vector<std::string>& entries) {
    std::vector<std::u16string> wide;
    for (const std::string& entry : entries) wide.push_back(utf8_to_utf16(entry));
    auto name_of = [](const std::u16string& entry) {
        std::u16string name = entry.substr(0, entry.find(u'=', 1));
        for (char16_t& c : name) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        }
        return name;
    };
    std::stable_sort(wide.begin(), wide.end(),
                     [&](const std::u16string& a, const std::u16string& b) { return name_of(a) < name_of(b); });
    std::u16string block;
    for (const std::u16string& entry : wide) {
        block += entry;
        block += u'\0';
    }
    if (wide.empty()) block += u'\0';
    block += u'\0';
    return block;
}

// The path of an open file, in the form CreateProcessW takes (without the "\\?\" prefix the
// system hands back).
std::u16string path_of_open_file(HANDLE file) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(length + 1);
    }
    std::u16string path(name.begin(), name.end());
    if (path.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + path.substr(8);
    if (path.starts_with(u"\\\\?\\")) return path.substr(4);
    return path;
}

SECURITY_ATTRIBUTES inheritable() {
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.bInheritHandle = TRUE;
    return attributes;
}

// An inheritable copy of one of this process's standard handles; none when it has none.
HANDLE inheritable_copy(DWORD which) {
    HANDLE own = GetStdHandle(which);
    if (own == nullptr || own == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

// The attribute list that limits what the child inherits to `handles`.
struct InheritedHandles {
    std::vector<HANDLE> handles;
    std::vector<std::uint8_t> storage;
    bool made = false;

    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data()); }

    bool make() {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage.resize(size);
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) return false;
        made = true;
        return UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                         handles.size() * sizeof(HANDLE), nullptr, nullptr);
    }
    ~InheritedHandles() {
        if (made) DeleteProcThreadAttributeList(list());
    }
};

}  // namespace

std::optional<OpenedProgram> OpenedProgram::open(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return std::nullopt;
    }
    // The handle lives on as a C runtime descriptor, which closes it when it is closed.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
    if (descriptor < 0) {
        CloseHandle(file);
        return std::nullopt;
    }
    return OpenedProgram(descriptor);
}

OpenedProgram::OpenedProgram(OpenedProgram&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OpenedProgram::~OpenedProgram() {
    if (descriptor_ >= 0) _close(descriptor_);
}

std::optional<std::vector<std::uint8_t>> OpenedProgram::read_whole(std::uint64_t cap) const {
    HANDLE file = handle_of(descriptor_);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > cap) {
        return std::nullopt;
    }
    // Reads at an offset leave no position behind, as pread does.
    auto read_at = [file](std::uint8_t* into, std::size_t length, std::uint64_t offset) -> std::int64_t {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
        if (!ReadFile(file, into, asked, &got, &at)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        return got;
    };
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t got = read_at(bytes.data() + done, bytes.size() - done, done);
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    // A file that grew after its size was taken is not what was measured.
    std::uint8_t extra = 0;
    if (read_at(&extra, 1, done) != 0) return std::nullopt;
    return bytes;
}

// Windows has no mark that lets a file run: any file the user may read may be started.
bool OpenedProgram::allow_running() const { return descriptor_ >= 0 && handle_of(descriptor_) != INVALID_HANDLE_VALUE; }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, 0)), waited_(std::exchange(other.waited_, true)) {}

int ChildProcess::wait() {
    if (waited_) return 1;
    waited_ = true;
    HANDLE process = nullptr;
    {
        std::lock_guard<std::mutex> hold(children_lock);
        auto found = children().find(id_);
        if (found == children().end()) return 1;
        process = found->second;
        children().erase(found);
    }
    OwnedHandle owned(process);
    DWORD code = 1;
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code)) return 1;
    // Exit codes are 32 bits wide; a crash's status code comes back as the negative number it
    // is as an int.
    return static_cast<int>(code);
}

std::optional<ChildProcess> start_child(const ChildStart& start, ChildStartFailure* failure) {
    auto fail = [failure](ChildStartFailure step) -> std::optional<ChildProcess> {
        if (failure != nullptr) *failure = step;
        return std::nullopt;
    };
    SECURITY_ATTRIBUTES inherit = inheritable();
    OwnedHandle output;
    OwnedHandle input;
    if (start.output) {
        output.handle = CreateFileW(start.output->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output.handle == INVALID_HANDLE_VALUE) {
            output.handle = nullptr;
            return fail(ChildStartFailure::output);
        }
    }
    if (start.input_from_null) {
        input.handle = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (input.handle == INVALID_HANDLE_VALUE) {
            input.handle = nullptr;
            return fail(ChildStartFailure::output);
        }
    }

    std::u16string program;
    std::u16string command;
    std::u16string environment;
    try {
        program = start.opened != nullptr ? path_of_open_file(handle_of(start.opened->descriptor()))
                                          : std::u16string(start.program.u16string());
        const std::u16string shown = start.program.empty() ? program : start.program.u16string();
        command = command_line(shown, start.arguments);
        environment = environment_block(start.environment);
    } catch (const std::exception&) {
        return fail(ChildStartFailure::start);  // text that is not Unicode cannot reach the child
    }
    if (program.empty()) return fail(ChildStartFailure::start);

    STARTUPINFOEXW information{};
    information.StartupInfo.cb = sizeof(information);
    // With any stream redirected, all three are named; the ones kept are inheritable copies of
    // this process's own.
    OwnedHandle kept_input;
    OwnedHandle kept_output;
    OwnedHandle kept_error;
    InheritedHandles inherited;
    const bool redirected = output.handle != nullptr || input.handle != nullptr;
    if (redirected) {
        if (input.handle == nullptr) kept_input.handle = inheritable_copy(STD_INPUT_HANDLE);
        if (output.handle == nullptr) {
            kept_output.handle = inheritable_copy(STD_OUTPUT_HANDLE);
            kept_error.handle = inheritable_copy(STD_ERROR_HANDLE);
        }
        information.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        information.StartupInfo.hStdInput = input.handle != nullptr ? input.handle : kept_input.handle;
        information.StartupInfo.hStdOutput = output.handle != nullptr ? output.handle : kept_output.handle;
        information.StartupInfo.hStdError = output.handle != nullptr ? output.handle : kept_error.handle;
        for (HANDLE handle : {information.StartupInfo.hStdInput, information.StartupInfo.hStdOutput,
                              information.StartupInfo.hStdError}) {
            if (handle != nullptr &&
                std::find(inherited.handles.begin(), inherited.handles.end(), handle) == inherited.handles.end()) {
                inherited.handles.push_back(handle);
            }
        }
        if (!inherited.make()) return fail(ChildStartFailure::start);
        information.lpAttributeList = inherited.list();
    }

    std::wstring wide_program(program.begin(), program.end());
    std::wstring wide_command(command.begin(), command.end());
    std::wstring folder = start.working_folder.wstring();
    PROCESS_INFORMATION started{};
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (redirected ? EXTENDED_STARTUPINFO_PRESENT : 0);
    if (!CreateProcessW(wide_program.c_str(), wide_command.data(), nullptr, nullptr, redirected ? TRUE : FALSE, flags,
                        environment.data(), folder.empty() ? nullptr : folder.c_str(), &information.StartupInfo,
                        &started)) {
        return fail(ChildStartFailure::start);
    }
    CloseHandle(started.hThread);
    const auto id = static_cast<std::uint32_t>(started.dwProcessId);
    {
        std::lock_guard<std::mutex> hold(children_lock);
        children()[id] = started.hProcess;
    }
    if (failure != nullptr) *failure = ChildStartFailure::none;
    return ChildProcess(static_cast<int>(id));
}

ProcessEndWait wait_for_process_end(std::uint32_t id, std::chrono::milliseconds limit) {
    OwnedHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
    if (process.handle == nullptr) {
        // An id no process has; any other refusal (another user's process) leaves the process
        // there, and its end is seen by its id disappearing.
        if (GetLastError() == ERROR_INVALID_PARAMETER) return ProcessEndWait::not_found;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            OwnedHandle probe(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id)));
            if (probe.handle == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) return ProcessEndWait::ended;
            if (std::chrono::steady_clock::now() >= deadline) return ProcessEndWait::timed_out;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const auto milliseconds = std::max<std::int64_t>(0, std::min<std::int64_t>(limit.count(), INFINITE - 1));
    return WaitForSingleObject(process.handle, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0
               ? ProcessEndWait::ended
               : ProcessEndWait::timed_out;
}

}  // namespace platform
