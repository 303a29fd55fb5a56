#pragma once
// Percent-encoding for the addresses the overlay opens: ASCII letters and digits, and the marks
// the caller keeps, pass unchanged; every other byte becomes '%' and two upper-case hex digits.
#include <string>
#include <string_view>

namespace velkor::options {

std::string percent_encode_keeping(std::string_view text, std::string_view kept_marks);

}  // namespace velkor::options
