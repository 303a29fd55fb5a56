#pragma once
// A MIPS program run as a whole process under the user-mode emulator: the mod benchmarks' reference.
// The program writes one 32-bit sum (big-endian) to its standard output, which the benchmark
// compares with its own result.
#include <cstdint>
#include <string>

namespace bench_support {

struct EmulatedRun {
    double seconds = 0;
    std::uint32_t sum = 0;
    bool good = false;
};

// One process of `emulator` running `program`: its wall time and the sum it wrote; not good when
// the process could not start, failed, or wrote fewer than four bytes.
EmulatedRun run_emulated(const std::string& emulator, const std::string& program);

}  // namespace bench_support
