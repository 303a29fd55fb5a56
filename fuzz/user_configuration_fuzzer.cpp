// The renderer's configuration file as a player could have damaged it. Loading never fails on
// any bytes; what it gives, clamped as the renderer clamps it, saves and loads back the same.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/property_check.h"
#include "lantern/src/common/user_configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    Lantern::UserConfiguration configuration;
    const bool loaded = configuration.load(file);
    fuzz::require(loaded || configuration == Lantern::UserConfiguration(), "a refused file gives the defaults");
    configuration.clampValues();

    std::stringstream saved;
    fuzz::require(configuration.save(saved), "the configuration saves");
    Lantern::UserConfiguration reloaded;
    fuzz::require(reloaded.load(saved), "a saved configuration loads");
    fuzz::require(reloaded == configuration, "a saved configuration loads as it was");
    return 0;
}
