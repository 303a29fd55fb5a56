#pragma once
// Starting other programs with an argument vector, an explicit environment, a working folder
// and chosen standard streams, and waiting for them; and waiting for a process this program
// did not start.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A program file held open from the moment it is read until it is started, so that what is
// started is the file whose bytes were checked, whatever happens to its name meanwhile.
class OpenedProgram {
public:
    // Opens `path` for reading; empty when it cannot be opened or is not a regular file.
    static std::optional<OpenedProgram> open(const std::filesystem::path& path);
    OpenedProgram(OpenedProgram&& other) noexcept;
    OpenedProgram& operator=(OpenedProgram&&) = delete;
    OpenedProgram(const OpenedProgram&) = delete;
    ~OpenedProgram();

    // The whole file when it is at most `cap` bytes long; empty otherwise or on a failed read.
    std::optional<std::vector<std::uint8_t>> read_whole(std::uint64_t cap) const;
    // Gives the file's owner the right to run it (a downloaded file arrives without); false
    // when that cannot be done.
    bool allow_running() const;
    int descriptor() const { return descriptor_; }

private:
    explicit OpenedProgram(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

struct ChildStart {
    std::filesystem::path program;                // the file to run (unless `opened` is given)
    const OpenedProgram* opened = nullptr;        // runs this open file instead of `program`
    std::vector<std::string> arguments;           // after the program's own name
    std::filesystem::path working_folder;         // empty: the caller's
    std::vector<std::string> environment;         // "NAME=value" entries, the child's whole environment
    std::optional<std::filesystem::path> output;  // standard output and error, created or truncated
    bool input_from_null = false;                 // standard input from the null device
};

enum class ChildStartFailure { none, output, start };

class ChildProcess {
public:
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess() = default;

    std::uint32_t id() const { return id_; }
    // Waits without a limit; the exit code, 128 + the signal's number for a killed child, 1 when
    // the end cannot be read.
    int wait();

private:
    friend std::optional<ChildProcess> start_child(const ChildStart&, ChildStartFailure*);
    explicit ChildProcess(int id) : id_(static_cast<std::uint32_t>(id)) {}
    std::uint32_t id_ = 0;
    bool waited_ = false;
};

// Starts the child; empty on failure with the step that failed (the output file could not be
// opened, or the program could not be started).
std::optional<ChildProcess> start_child(const ChildStart& start, ChildStartFailure* failure);

// The calling process's environment, "NAME=value" entries in their order.
std::vector<std::string> current_environment();

enum class ProcessEndWait { ended, timed_out, not_found };

// Waits at most `limit` for process `id` (not necessarily a child) to end. `not_found` when no
// such process exists, which for a process that was there means it has already ended.
ProcessEndWait wait_for_process_end(std::uint32_t id, std::chrono::milliseconds limit);

}  // namespace platform
