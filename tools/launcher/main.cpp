// The launcher's entry: the arguments after its name and the release it was built for.
#include <string>
#include <vector>

#include "tools/launcher/launcher_main.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return velkor::launcher::launcher_main(arguments, velkor::tools::release_identity());
}
