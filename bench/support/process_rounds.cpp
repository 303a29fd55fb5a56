// Rounds of whole processes for the benchmarks that time programs against reference tools.
#include "bench/support/process_rounds.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

extern char** environ;

namespace bench_support {

int run_process(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the call. The list must hold at least
    // the program's name, since argv[0] is what gets started.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is thrown away; the child's error messages still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1 too.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::optional<double> timed_run(const std::vector<std::string>& command) {
    const auto started = std::chrono::steady_clock::now();
    if (run_process(command) != 0) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void run_process_round(benchmark::State& state, const std::vector<std::string>& ours,
                       const std::vector<std::string>& reference, const std::string& reference_counter) {
    // Kept across calls, so the order alternates from one repetition to the next.
    static int rounds_run = 0;
    static std::set<std::string> warmed;
    for (const std::vector<std::string>* command : {&ours, &reference}) {
        // Keyed by program name alone: the same program with other arguments is not warmed again.
        // The result is ignored because a failure shows up in the timed run.
        if (warmed.insert(command->front()).second) run_process(*command);
    }
    const bool ours_first = rounds_run++ % 2 == 0;
    std::optional<double> ours_seconds;
    std::optional<double> reference_seconds;
    for (auto _ : state) {
        // Each iteration overwrites the times, so a round is meant to be one iteration.
        if (ours_first) ours_seconds = timed_run(ours);
        reference_seconds = timed_run(reference);
        if (!ours_first) ours_seconds = timed_run(ours);
    }
    if (!ours_seconds || !reference_seconds) {
        state.SkipWithError("The process failed.");
        return;
    }
    // These names must match the counters named in the report's paired rounds.
    state.counters["ours_s"] = *ours_seconds;
    state.counters[reference_counter] = *reference_seconds;
    state.counters["ratio"] = *ours_seconds / *reference_seconds;
}

}  // namespace bench_support
