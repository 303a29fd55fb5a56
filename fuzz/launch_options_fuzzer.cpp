// The launcher's and the setup program's command line, split at NUL bytes into arguments.
// Besides never failing except with one of its two sentences, an accepted line stores only
// absolute, lexically normal paths, and a batch option in it makes a batch run.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/property_check.h"
#include "tools/shared/launch_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return -1;
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    try {
        const velkor::tools::LaunchOptions options = velkor::tools::parse_launch_options(arguments);
        for (const auto* path : {&options.application_folder, &options.data_folder, &options.rom}) {
            if (!*path) continue;
            fuzz::require((*path)->is_absolute(), "stored paths are absolute");
            fuzz::require(**path == (*path)->lexically_normal(), "stored paths are lexically normal");
        }
        fuzz::require(!options.batch() || velkor::tools::asks_for_batch_run(arguments),
                      "a batch run is seen in the arguments");
    } catch (const std::runtime_error& error) {
        const std::string sentence = error.what();
        fuzz::require(sentence == "Unknown launch option." || sentence == "Choose original or remaster.",
                      "a refused line gives one of the option sentences");
    }
    return 0;
}
