// The launcher's verification run as a whole process, for an installation whose manifest is
// given at run time: the first argument names a file of "<sha-256>  <relative path>" lines
// (the manifest, in its order); the others are the launcher's own arguments. Everything else
// is the launcher as it is built for a release, linked with the same libraries. The
// application verification benchmark times this program against `sha256sum` of the same files.
#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "tools/launcher/launcher_main.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MANIFEST-FILE LAUNCHER-ARGUMENTS...\n", argv[0]);
        return 2;
    }
    std::deque<std::string> lines;
    std::vector<velkor::tools::PayloadRow> rows;
    std::ifstream manifest(argv[1]);
    for (std::string line; std::getline(manifest, line);) {
        if (line.size() < 67 || line.compare(64, 2, "  ") != 0) return 2;
        lines.push_back(std::move(line));
        const std::string_view text = lines.back();
        rows.push_back({velkor::tools::kFirstPayloadId + rows.size(), text.substr(66), text.substr(0, 64)});
    }
    const velkor::tools::ReleaseIdentity identity{"0.3.3", "", rows};
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    return velkor::launcher::launcher_main(arguments, identity);
}
