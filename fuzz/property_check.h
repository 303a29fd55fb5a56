#pragma once
// A property a fuzz target holds its code to besides not crashing: when it fails, the input is
// reported like a crash (libFuzzer keeps it as the reproducer).
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}

}  // namespace fuzz
