// The update agent's entry: the arguments after its name, the release service it was built
// with, and how long it waits for its launcher (a build setting, shorter in test builds).
#include <string>
#include <vector>

#include "tools/agent/agent_main.h"

#ifdef _WIN32
#include "platform/wide_arguments.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    arguments.erase(arguments.begin());
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    velkor::agent::AgentSettings settings;
    settings.launcher_wait = std::chrono::milliseconds(VELKOR_AGENT_LAUNCHER_WAIT_MS);
    settings.source = &velkor::tools::release_source();
    return velkor::agent::agent_main(arguments, settings);
}
