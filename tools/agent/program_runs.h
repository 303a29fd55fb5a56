#pragma once
// The programs the update agent runs and waits for: the verified setup program, and the
// launcher's check runs in an application folder.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace velkor::agent {

// Runs `program` (through `opened` when given, the file held open since it was verified) with
// `arguments`, in the program's own folder and with the agent's environment, and waits for it
// without a limit; its exit code. "Cannot start the verified installer" when it cannot start.
int run_process_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const platform::OpenedProgram* opened = nullptr);

// The setup program's arguments for an install into `new_folder` from the agent.
std::vector<std::string> build_installer_arguments(const std::filesystem::path& new_folder,
                                                   const std::filesystem::path& rom,
                                                   const std::filesystem::path& data_folder);

// The agent's installer runner: the setup program with build_installer_arguments.
int run_installer(const platform::OpenedProgram& setup, const std::filesystem::path& setup_path,
                  const std::filesystem::path& new_folder, const std::filesystem::path& rom,
                  const std::filesystem::path& data_folder);

// The launcher of `folder` with "--verify-application" must end with 0 ("Application files
// failed verification; previous application retained").
void run_launcher_verify_application(const std::filesystem::path& folder);

// The launcher of `folder` with "--preflight --edition" and its word for `edition` must end
// with 0 ("Application verification failed. The previous application is retained").
void run_launcher_preflight(const std::filesystem::path& folder, const std::string& edition);

}  // namespace velkor::agent
