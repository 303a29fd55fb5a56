#pragma once
// How the launcher and the setup program tell the user the one sentence a failure carries.
#include <string>

namespace velkor::tools {

inline constexpr const char* kActionRequiredCaption = "Velkor Zenvar \u2014 action required";

// In batch runs the sentence goes to standard error as one line; otherwise an error box shows it.
void report_failure(const std::string& sentence, bool batch);

}  // namespace velkor::tools
