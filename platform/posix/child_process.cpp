// Child processes with posix_spawn. Everything the child gets is named explicitly: the
// argument vector (no command-line text to split again), the environment, the working folder
// and the three standard streams; every other descriptor of the parent is opened close-on-exec
// and does not reach the child. A program held open is started through its descriptor's
// /proc/self/fd name, which the kernel resolves to that open file while the child is made.
// Waiting for a process that is not our child goes through a process descriptor (pidfd), which
// cannot be confused with a later process that reuses the id.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// The spawn's file actions, freed on every path.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::optional<OpenedProgram> OpenedProgram::open(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return OpenedProgram(fd);
}

OpenedProgram::OpenedProgram(OpenedProgram&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

OpenedProgram::~OpenedProgram() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::vector<std::uint8_t>> OpenedProgram::read_whole(std::uint64_t cap) const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > cap) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    // A file that grew after its size was taken is not what was measured.
    std::uint8_t extra = 0;
    if (::pread(descriptor_, &extra, 1, static_cast<off_t>(done)) != 0) return std::nullopt;
    return bytes;
}

bool OpenedProgram::allow_running() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return false;
    return (status.st_mode & S_IXUSR) != 0 || ::fchmod(descriptor_, (status.st_mode & 07777) | S_IXUSR) == 0;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, 0)), waited_(std::exchange(other.waited_, true)) {}

int ChildProcess::wait() {
    if (waited_) return 1;
    waited_ = true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(id_), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

std::optional<ChildProcess> start_child(const ChildStart& start, ChildStartFailure* failure) {
    auto fail = [failure](ChildStartFailure step) -> std::optional<ChildProcess> {
        if (failure != nullptr) *failure = step;
        return std::nullopt;
    };
    Descriptor output;
    Descriptor input;
    if (start.output) {
        output.fd = ::open(start.output->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
        if (output.fd < 0) return fail(ChildStartFailure::output);
    }
    if (start.input_from_null) {
        input.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (input.fd < 0) return fail(ChildStartFailure::output);
    }

    FileActions actions;
    if (input.fd >= 0) posix_spawn_file_actions_adddup2(&actions.actions, input.fd, STDIN_FILENO);
    if (output.fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions.actions, output.fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions.actions, output.fd, STDERR_FILENO);
    }
    if (!start.working_folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions.actions, start.working_folder.c_str());
    }

    std::string program = start.opened != nullptr ? "/proc/self/fd/" + std::to_string(start.opened->descriptor())
                                                  : start.program.string();
    std::vector<std::string> arguments{start.program.empty() ? program : start.program.string()};
    arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
    std::vector<std::string> environment = start.environment;
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);

    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), &actions.actions, nullptr, argv.data(), envp.data()) != 0) {
        return fail(ChildStartFailure::start);
    }
    if (failure != nullptr) *failure = ChildStartFailure::none;
    return ChildProcess(child);
}

std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

ProcessEndWait wait_for_process_end(std::uint32_t id, std::chrono::milliseconds limit) {
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0));
    if (fd < 0) return ProcessEndWait::not_found;
    Descriptor process{fd};
    pollfd watch{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int ready = ::poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (ready > 0) return ProcessEndWait::ended;
        if (ready == 0) return ProcessEndWait::timed_out;
        if (errno != EINTR) return ProcessEndWait::timed_out;
    }
}

}  // namespace platform
