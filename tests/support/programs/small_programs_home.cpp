// The small programs' test home. Every program runs with an environment built from scratch,
// so nothing of the developer's own desktop, data folders or proxies leaks into a test.
#include "tests/support/programs/small_programs_home.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/child_process.h"

namespace test_support {

namespace {

// Lays out a throwaway home folder and runs the small programs of a chosen release version inside
// it. The constructor creates the folders and copies the ROM in; start then launches a program
// with the variables that environment assembles, its output going to a file in the home. run joins
// start, wait_for_child and file_text into one call that yields the exit code and the captured
// output. A caller of start alone has to wait for the returned id itself.
std::filesystem::path release_root() { return VELKOR_SMALL_PROGRAMS_RELEASES; }

}  // namespace

SmallProgramsHome::SmallProgramsHome() {
    std::filesystem::create_directories(home() / ".config");
    std::filesystem::create_directories(data_home());
    // The runtime folder is then closed to all but its owner, as desktop libraries expect of
    // XDG_RUNTIME_DIR.
    std::filesystem::create_directories(home() / "runtime");
    ::chmod((home() / "runtime").c_str(), 0700);
    // copy_file does not create folders, so the ROM's parent must exist first; it also throws when
    // the target is already there.
    std::filesystem::create_directories(rom().parent_path());
    std::filesystem::copy_file(VELKOR_SMALL_PROGRAMS_ROM, rom());
}

std::filesystem::path SmallProgramsHome::setup_program(const std::string& version) {
    return release_root() / version / "VelkorZenvarOriginalInstaller";
}

std::filesystem::path SmallProgramsHome::release_folder(const std::string& version) {
    return release_root() / version / "release";
}

// Later steps override earlier ones: fixed values, variables passed through, sanitizer settings,
// preloaded_, extra_, and last dropped_. The map holds one value per name, so no variable appears
// twice in the result.
std::vector<std::string> SmallProgramsHome::environment() const {
    std::map<std::string, std::string> values = {
        {"HOME", home().string()},
        {"XDG_DATA_HOME", data_home().string()},
        {"XDG_CONFIG_HOME", (home() / ".config").string()},
        {"XDG_RUNTIME_DIR", (home() / "runtime").string()},
        {"PATH", "/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    // A variable unset in the test process is left out rather than passed on empty.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) values[name] = value;
    }
    // Under the sanitizer build, leaks inside the desktop libraries are not the programs', and
    // the libraries that the programs' windows would unload are kept loaded (the sanitizer
    // must then accept not being loaded first).
    values["LSAN_OPTIONS"] = "suppressions=" VELKOR_SMALL_PROGRAMS_LSAN_SUPPRESSIONS ":print_suppressions=0";
    if (const std::string kept = VELKOR_SMALL_PROGRAMS_KEPT_LIBRARIES; !kept.empty()) {
        values["LD_PRELOAD"] = kept;
        const std::string options = values["ASAN_OPTIONS"];
        // Options already present are kept in front: "a=1" becomes "a=1:verify_asan_link_order=0".
        values["ASAN_OPTIONS"] = (options.empty() ? "" : options + ":") + "verify_asan_link_order=0";
    }
    if (!preloaded_.empty()) {
        const std::string kept = values["LD_PRELOAD"];
        // Joined with a colon, so a library preloaded by the test does not push out the kept ones.
        values["LD_PRELOAD"] = kept.empty() ? preloaded_ : kept + ":" + preloaded_;
    }
    // An entry here replaces the whole value, so an LD_PRELOAD given in extra_ discards the list
    // built above.
    for (const auto& [name, value] : extra_) values[name] = value;
    // Runs last, so a dropped name is absent even when extra_ sets it.
    for (const std::string& name : dropped_) values.erase(name);
    std::vector<std::string> entries;
    for (const auto& [name, value] : values) entries.push_back(name + "=" + value);
    return entries;
}

// Returns the child's process id, or -1 when it could not be started. Every start names the same
// output file, so read it before starting another program.
int SmallProgramsHome::start(const std::filesystem::path& program, const std::vector<std::string>& arguments) const {
    platform::ChildStart start;
    start.program = program;
    start.arguments = arguments;
    start.working_folder = home();
    start.environment = environment();
    start.output = home() / "last-run-output.txt";
    start.input_from_null = true;
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    return child ? static_cast<int>(child->id()) : -1;
}

ProgramRun SmallProgramsHome::run(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments) const {
    ProgramRun run;
    int id = start(program, arguments);
    if (id < 0) return run;
    // -1 stands for a program that did not end within 120 seconds or could not be waited for. The
    // output is read after the wait, so it includes what the program wrote up to its end.
    run.exit_code = wait_for_child(id, 120).value_or(-1);
    run.error = file_text(home() / "last-run-output.txt");
    return run;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reaps the child, so a second call for the same id gives nullopt, as does reaching the time
// limit.
std::optional<int> wait_for_child(int id, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t result = ::waitpid(id, &status, WNOHANG);
        // An exit with 3 gives 3; a death by signal 11 gives 139, the way shells report it.
        if (result == id) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (result < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace test_support
