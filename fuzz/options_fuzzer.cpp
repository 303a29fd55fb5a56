// The options file and the configuration store as a player could have damaged the file. The
// loader either refuses the file with a sentence or gives options that pass their own checks,
// saving those and loading them again gives the same options, and the store reads any file.
#include <cstdint>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "port/options/json_config.h"
#include "port/options/options_file.h"

namespace {

bool same_options(const velkor::options::Options& a, const velkor::options::Options& b) {
    return a.uiScale == b.uiScale && a.resolution == b.resolution && a.windowSize == b.windowSize &&
           a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.refreshRate == b.refreshRate &&
           a.vsync == b.vsync && a.controllerPaks == b.controllerPaks && a.fullscreen == b.fullscreen &&
           a.diagnostics == b.diagnostics && a.fillFullscreen == b.fillFullscreen &&
           a.updateAutoCheck == b.updateAutoCheck;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = fuzz::write_scratch_file("options.json", data, size);
    velkor::options::JsonConfig store(path.string());
    (void)store.flat_copy();

    velkor::options::LoadedOptions loaded = velkor::options::load_options_or_defaults(path);
    if (loaded.refused_because) return 0;
    velkor::options::Options& options = loaded.options;
    fuzz::require(options.path == path, "accepted options keep their path");
    (void)options.window_size();  // throws, and so fails, unless the options pass their checks
    velkor::options::save_options(options);
    const velkor::options::Options reloaded = velkor::options::load_options(path);
    fuzz::require(same_options(reloaded, options), "saved options load as they were");
    return 0;
}
