// Command-line quoting for programs started with one command-line string. Backslashes are
// literal except in front of a double quote, where each one must be doubled and the quote
// itself escaped; a trailing run is doubled because the closing quote follows it. The result is
// always quoted, so an empty argument or one with spaces survives as one argument.
#include "tools/shared/argument_quoting.h"

namespace velkor::tools {

std::string quote_argument(std::string_view argument) {
    std::string quoted = "\"";
    std::size_t pending_backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++pending_backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(2 * pending_backslashes + 1, '\\');
        } else {
            quoted.append(pending_backslashes, '\\');
        }
        quoted.push_back(c);
        pending_backslashes = 0;
    }
    quoted.append(2 * pending_backslashes, '\\');
    quoted.push_back('"');
    return quoted;
}

}  // namespace velkor::tools
