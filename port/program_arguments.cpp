// The command line arrives as bytes on this host; the program works with UTF-8 text, so every
// argument must be well-formed UTF-8. A path that is not is refused rather than repaired: a
// repaired path would name some other file.
#include "port/program_arguments.h"

#include <stdexcept>

#include "platform/path_text.h"

namespace velkor {

std::vector<std::string> arguments_as_text(std::span<const char* const> raw) {
    std::vector<std::string> arguments;
    for (const char* argument : raw) {
        std::string text = argument != nullptr ? argument : "";
        try {
            platform::utf8_to_utf16(text);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("Invalid text in file path.");
        }
        arguments.push_back(std::move(text));
    }
    return arguments;
}

}  // namespace velkor
