// The launcher's entry: the arguments after its name and the release it was built for.
#include <string>
#include <vector>

#include "tools/launcher/launcher_main.h"

#ifdef _WIN32
#include "platform/wide_arguments.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    arguments.erase(arguments.begin());
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    return velkor::launcher::launcher_main(arguments, velkor::tools::release_identity());
}
