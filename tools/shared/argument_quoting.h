#pragma once
// Quoting one argument for a command line that is split by the C runtime's argument rules.
#include <string>
#include <string_view>

namespace velkor::tools {

// The argument in double quotes, with backslashes doubled only where they precede a quote.
std::string quote_argument(std::string_view argument);

}  // namespace velkor::tools
