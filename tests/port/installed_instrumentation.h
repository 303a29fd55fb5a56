#pragma once
// Installs a play instrumentation for the life of a test, and removes it however the test ends.
#include "port/play_instrumentation.h"

namespace test_support {

class InstalledInstrumentation {
public:
    explicit InstalledInstrumentation(velkor::PlayInstrumentation instrumentation) {
        velkor::install_play_instrumentation(instrumentation);
    }
    ~InstalledInstrumentation() { velkor::install_play_instrumentation({}); }
    InstalledInstrumentation(const InstalledInstrumentation&) = delete;
    InstalledInstrumentation& operator=(const InstalledInstrumentation&) = delete;
};

}  // namespace test_support
