#pragma once
// The processes running on the machine, as far as the user may see them, by program name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RunningProcess {
    std::uint32_t id = 0;
    std::string program_name;  // the file name of the program the process runs
};

// Every process whose program file the caller may look up; empty when the list itself cannot
// be read.
std::optional<std::vector<RunningProcess>> running_processes();

}  // namespace platform
