// The tracer. Each thread of the traced program stops at the entry and the exit of every system
// call; at the exit of a file step that succeeded the step is counted, and the one asked for
// ends the whole program with SIGKILL while its thread is still stopped, so nothing of the
// program runs after that step. New threads and children are traced as well (and killed with
// the program). Signals meant for the program are passed on.
#include "tests/tools/setup/file_step_tracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace test_support {

#if defined(__x86_64__)

namespace {

struct Call {
    long number = -1;
    unsigned long long arguments[4] = {};
};

// The name of a call that is a file step, with the index of its path argument; empty otherwise.
std::optional<std::pair<const char*, int>> file_step(const Call& call) {
    const auto* a = call.arguments;
    switch (call.number) {
        case SYS_open:
            if ((a[1] & O_CREAT) == 0) return std::nullopt;
            return std::pair{"open", 0};
        case SYS_openat:
            if ((a[2] & O_CREAT) == 0) return std::nullopt;
            return std::pair{"openat", 1};
        case SYS_creat:
            return std::pair{"creat", 0};
        case SYS_mkdir:
            return std::pair{"mkdir", 0};
        case SYS_mkdirat:
            return std::pair{"mkdirat", 1};
        case SYS_rename:
            return std::pair{"rename", 1};
        case SYS_renameat:
        case SYS_renameat2:
            return std::pair{"renameat", 3};
        case SYS_link:
            return std::pair{"link", 1};
        case SYS_linkat:
            return std::pair{"linkat", 3};
        case SYS_symlink:
            return std::pair{"symlink", 1};
        case SYS_symlinkat:
            return std::pair{"symlinkat", 2};
        case SYS_unlink:
            return std::pair{"unlink", 0};
        case SYS_unlinkat:
            return std::pair{"unlinkat", 1};
        case SYS_rmdir:
            return std::pair{"rmdir", 0};
        default:
            return std::nullopt;
    }
}

// A text in the traced thread's memory, at most 4096 bytes.
std::string text_at(pid_t thread, unsigned long long address) {
    const std::string memory = "/proc/" + std::to_string(thread) + "/mem";
    const int fd = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "?";
    char buffer[4096] = {};
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, static_cast<off_t>(address));
    ::close(fd);
    return got > 0 ? std::string(buffer) : "?";
}

[[noreturn]] void become_traced_program(const TracedProgram& traced, char* const* argv, char* const* envp) {
    if (::chdir(traced.working_folder.c_str()) != 0) ::_exit(126);
    const int output = ::open(traced.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) ::_exit(126);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::raise(SIGSTOP);
    ::execve(traced.program.c_str(), argv, envp);
    ::_exit(127);
}

}  // namespace

TracedRun run_traced(const TracedProgram& traced, int kill_after) {
    std::vector<std::string> argument_texts = {traced.program.string()};
    argument_texts.insert(argument_texts.end(), traced.arguments.begin(), traced.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = traced.environment;
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    TracedRun run;
    const pid_t program = ::fork();
    if (program < 0) return run;
    if (program == 0) become_traced_program(traced, argv.data(), envp.data());

    int status = 0;
    if (::waitpid(program, &status, 0) != program || !WIFSTOPPED(status)) return run;
    run.started = true;
    ::ptrace(PTRACE_SETOPTIONS, program, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
                 PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC);
    ::ptrace(PTRACE_SYSCALL, program, nullptr, nullptr);

    std::map<pid_t, std::optional<Call>> in_call;  // per thread: the call it is inside, if any
    for (;;) {
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            in_call.erase(thread);
            if (thread == program) {
                if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
                break;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int signal = WSTOPSIG(status);
        int deliver = 0;
        if (signal == (SIGTRAP | 0x80)) {
            std::optional<Call>& current = in_call[thread];
            user_regs_struct registers{};
            ::ptrace(PTRACE_GETREGS, thread, nullptr, &registers);
            if (!current) {
                current = Call{static_cast<long>(registers.orig_rax),
                               {registers.rdi, registers.rsi, registers.rdx, registers.r10}};
            } else {
                const Call call = *current;
                current.reset();
                const std::optional<std::pair<const char*, int>> step = file_step(call);
                if (step && static_cast<long long>(registers.rax) >= 0) {
                    run.steps.push_back(std::string(step->first) + " " + text_at(thread, call.arguments[step->second]));
                    if (static_cast<int>(run.steps.size()) == kill_after) {
                        ::kill(program, SIGKILL);
                        run.killed = true;
                    }
                }
            }
        } else if (signal == SIGTRAP || (status >> 16) != 0) {
            // An event stop (a new thread or child, an exec): nothing to pass on.
        } else if (signal == SIGSTOP && !in_call.contains(thread)) {
            in_call[thread];  // a new thread's first stop
        } else {
            deliver = signal;
        }
        ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
    return run;
}

#else

TracedRun run_traced(const TracedProgram&, int) { return {}; }

#endif

}  // namespace test_support
