// The setup program's entry: the arguments after its name and the release it was built for.
#include <string>
#include <vector>

#include "tools/setup/setup_main.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return velkor::setup::setup_main(arguments, velkor::tools::release_identity());
}
