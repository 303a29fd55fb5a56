// The update agent's shortcut step on its own, for agent_shortcut.py:
//   windows_agent_shortcut_step <application folder> <edition> [--while-open <file>]
// points the edition's shortcut on the user's desktop at the folder's launcher, as the agent does
// once an installed or retained application has become current. With --while-open the step runs
// while the program holds <file> open as the C library opens files, sharing reading and writing
// but not deletion, so that the system refuses to move anything over it. A refusal ends with its
// sentence as the one line on standard error and exit status 1. The tests' paths are plain
// ASCII, so the narrow command line carries them whole.
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string_view>

#include "tools/agent/shortcut_activation.h"

int main(int argc, char** argv) {
    const bool holds_a_file = argc == 5 && std::string_view(argv[3]) == "--while-open";
    if (argc != 3 && !holds_a_file) {
        std::fputs("usage: windows_agent_shortcut_step <application folder> <edition> [--while-open <file>]\n", stderr);
        return 2;
    }
    std::optional<std::ifstream> held;
    if (holds_a_file) {
        held.emplace(argv[4], std::ios::binary);
        if (!*held) {
            std::fprintf(stderr, "cannot open %s\n", argv[4]);
            return 2;
        }
    }
    try {
        velkor::agent::activate_desktop_shortcut(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
