// Program runs of the update agent. Each program gets an argument vector (no command line to
// be split again), the agent's own environment and its own folder as working folder, and the
// agent blocks until it ends: the setup program's window is the player's to finish.
#include "tools/agent/program_runs.h"

#include <stdexcept>

#include "tools/shared/program_names.h"

namespace velkor::agent {

int run_process_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const platform::OpenedProgram* opened) {
    platform::ChildStart start;
    start.program = program;
    start.opened = opened;
    start.arguments = arguments;
    start.working_folder = program.parent_path();
    start.environment = platform::current_environment();
    std::optional<platform::ChildProcess> child = platform::start_child(start, nullptr);
    if (!child) throw std::runtime_error("Cannot start the verified installer");
    return child->wait();
}

std::vector<std::string> build_installer_arguments(const std::filesystem::path& new_folder,
                                                   const std::filesystem::path& rom,
                                                   const std::filesystem::path& data_folder) {
    return {"--directory", new_folder.string(), "--data-dir",   data_folder.string(),
            "--rom",       rom.string(),        "--no-shortcut"};
}

int run_installer(const platform::OpenedProgram& setup, const std::filesystem::path& setup_path,
                  const std::filesystem::path& new_folder, const std::filesystem::path& rom,
                  const std::filesystem::path& data_folder) {
    return run_process_and_wait(setup_path, build_installer_arguments(new_folder, rom, data_folder), &setup);
}

void run_launcher_verify_application(const std::filesystem::path& folder) {
    if (run_process_and_wait(folder / tools::kLauncherProgram, {"--verify-application"}) != 0) {
        throw std::runtime_error("Application files failed verification; previous application retained");
    }
}

void run_launcher_preflight(const std::filesystem::path& folder, const std::string& edition) {
    const std::string word = edition == "original" ? "original" : "remaster";
    if (run_process_and_wait(folder / tools::kLauncherProgram, {"--preflight", "--edition", word}) != 0) {
        throw std::runtime_error("Application verification failed. The previous application is retained");
    }
}

}  // namespace velkor::agent
