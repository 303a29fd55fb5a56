// One whole process that loads and verifies a ROM file as the game program starts: the
// ROM loader and nothing else. Arguments: the file and its expected SHA-1 (lowercase hex).
// Exit status 0 when the file loaded and verified, 1 when it was refused, 2 on bad usage.
// The ROM loading benchmark times this program against `sha1sum` of the same file.
#include <cstdio>
#include <exception>

#include "tools/shared/rom_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROM-FILE EXPECTED-SHA1\n", argv[0]);
        return 2;
    }
    try {
        velkor::tools::RomImage image = velkor::tools::load_rom_file(argv[1], argv[2]);
        return image.bytes.size() == velkor::tools::kRomSize ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
