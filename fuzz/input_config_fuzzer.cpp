// The controller configuration file as a player could have damaged it. Besides never failing
// on any text, what the reader accepts the writer writes as a file the reader accepts again,
// and writing that back gives the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property_check.h"
#include "port/input/input_config_file.h"
#include "port/input/input_config_parser.h"
#include "port/input/input_config_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > velkor::input::kInputConfigLimit) return -1;  // the loader refuses larger files unread
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velkor::input::InputParseResult parsed = velkor::input::parse_input_config(text);
    if (!parsed.errors.empty()) return 0;
    const std::string written = velkor::input::write_input_config(parsed.configuration);
    const velkor::input::InputParseResult reread = velkor::input::parse_input_config(written);
    fuzz::require(reread.errors.empty(), "the reader accepts what the writer wrote");
    fuzz::require(velkor::input::write_input_config(reread.configuration) == written,
                  "writing what was read back from a written file gives the same text");
    return 0;
}
