// Failure reports of the launcher and the setup program. Batch runs are read by other
// programs (the update agent, scripts) and by people at a terminal: they get the sentence alone
// on a line of its own, which ends like every other line; people at the desktop get a box.
#include "tools/shared/failure_report.h"

#include <cstdio>

#include "platform/message_box.h"

namespace velkor::tools {

void report_failure(const std::string& sentence, bool batch) {
    if (batch) {
        std::fwrite(sentence.data(), 1, sentence.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        return;
    }
    platform::show_message(kActionRequiredCaption, sentence, platform::MessageIcon::error);
}

}  // namespace velkor::tools
